// Caster-to-serial forwarding latency: from the caster's write of a correction block to the block's
// last byte leaving the program's receiver port, against Debian's str2str relaying the same stream
// (as an NTRIP client of the same caster) to a pseudo-terminal of its own, in the same run.
//
//   bench_cors [--seconds N] [--rate BYTES_PER_SECOND] [--block BYTES]
//
// The caster here sends blocks of bytes that all have the high bit set, so that on each serial line
// the blocks can be counted among the receiver commands (plain ASCII) the program writes there. The
// program is the real main window with the CORS page, logged in through the page's own operations;
// its receiver port is a pseudo-terminal whose far side answers like a receiver that sends GGA.

#include "app/Pages.h"
#include "app/StavoApp.h"
#include "app/StavoDlg.h"
#include "res/Resources.h"
#include "res/resource.h"

#include "platform/MessageBox.h"
#include "wirra/VRSSocket.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using SteadyClock = std::chrono::steady_clock;
using namespace platform;

namespace {

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

struct Pty {
    int master = -1;
    std::string slave;
    bool open()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return false;
        slave = ptsname(master);
        return true;
    }
};

// One client of the caster: its socket and the time each block was handed to the kernel.
struct Client {
    int fd = -1;
    std::vector<std::int64_t> written;
};

// A serial line's far side: counts high-bit bytes and takes the arrival of each block's last byte.
struct Line {
    int master = -1;
    std::size_t block = 100;
    std::vector<std::int64_t> arrived;
    std::string commands; // the ASCII the program wrote (receiver commands)
    std::mutex mutex;
};

void ReadLine(Line& line, std::atomic<bool>& stop, bool answerGga)
{
    std::uint64_t highBytes = 0;
    std::int64_t nextGga = 0;
    char buf[4096];
    while (!stop) {
        if (answerGga && NowNs() >= nextGga) {
            // A receiver's GGA once a second, so the program finds it at once at 9600 baud.
            const char* body = "GPGGA,010203.00,3113.8240,N,12128.4220,E,2,10,0.9,12.0,M,8.0,M,3.0,0100";
            unsigned sum = 0;
            for (const char* p = body; *p; ++p)
                sum ^= unsigned(uchar(*p));
            char sentence[128];
            const int n = std::snprintf(sentence, sizeof sentence, "$%s*%02X\r\n", body, sum);
            (void)!write(line.master, sentence, std::size_t(n));
            nextGga = NowNs() + 1000000000LL;
        }
        pollfd p{line.master, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = read(line.master, buf, sizeof buf);
        if (n <= 0)
            continue;
        const std::int64_t now = NowNs();
        std::lock_guard<std::mutex> lock(line.mutex);
        for (ssize_t i = 0; i < n; ++i) {
            if (uchar(buf[i]) & 0x80) {
                if (++highBytes % line.block == 0)
                    line.arrived.push_back(now);
            } else if (line.commands.size() < 65536) {
                line.commands += buf[i];
            }
        }
    }
}

// The caster: a source table on GET /, "ICY 200 OK" and then the stream on GET /MOUNT.
class Caster {
public:
    bool listen()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_fd, 8) != 0)
            return false;
        socklen_t len = sizeof a;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        return true;
    }
    quint16 port() const { return m_port; }

    // Accepts until `want` stream clients are logged in; answers table requests on the way.
    std::vector<int> acceptClients(std::size_t want, int timeoutMs)
    {
        std::vector<int> clients;
        const std::int64_t end = NowNs() + std::int64_t(timeoutMs) * 1000000;
        while (clients.size() < want && NowNs() < end) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            const int c = accept(m_fd, nullptr, nullptr);
            if (c < 0)
                continue;
            std::string request;
            char buf[2048];
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd q{c, POLLIN, 0};
                if (poll(&q, 1, 3000) <= 0)
                    break;
                const ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0)
                    break;
                request.append(buf, std::size_t(n));
            }
            if (request.rfind("GET / ", 0) == 0) {
                const std::string table = "SOURCETABLE 200 OK\r\n\r\nSTR;MOUNT;MOUNT;RTCM 3.2;1004(1);2;GPS;BENCH;CHN;"
                                          "31.00;121.00;1;0;bench;none;B;N;9600;\r\nENDSOURCETABLE\r\n";
                (void)!write(c, table.data(), table.size());
                close(c);
            } else if (request.rfind("GET /MOUNT ", 0) == 0) {
                const int one = 1;
                setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                (void)!write(c, "ICY 200 OK\r\n", 12);
                clients.push_back(c);
            } else {
                close(c);
            }
        }
        return clients;
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

struct Stats {
    std::size_t n = 0;
    double p50 = 0, p90 = 0, p99 = 0, max = 0; // microseconds
};

Stats Latencies(const std::vector<std::int64_t>& written, Line& line, std::size_t skip)
{
    std::lock_guard<std::mutex> lock(line.mutex);
    std::vector<double> us;
    for (std::size_t k = skip; k < written.size() && k < line.arrived.size(); ++k)
        us.push_back(double(line.arrived[k] - written[k]) / 1000.0);
    Stats s;
    if (us.empty())
        return s;
    std::sort(us.begin(), us.end());
    s.n = us.size();
    s.p50 = us[us.size() / 2];
    s.p90 = us[std::min(us.size() - 1, std::size_t(double(us.size()) * 0.90))];
    s.p99 = us[std::min(us.size() - 1, std::size_t(double(us.size()) * 0.99))];
    s.max = us.back();
    return s;
}

bool Wait(const std::function<bool()>& pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = 60, rate = 5000, block = 100;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--seconds")
            seconds = std::atoi(argv[i + 1]);
        else if (a == "--rate")
            rate = std::atoi(argv[i + 1]);
        else if (a == "--block")
            block = std::atoi(argv[i + 1]);
    }
    if (seconds <= 0 || rate <= 0 || block <= 0) {
        std::fprintf(stderr, "usage: bench_cors [--seconds N] [--rate BYTES_PER_SECOND] [--block BYTES]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
    QApplication app(argc, argv);
    res::RegisterResources();
    SetMessageBoxResponder([](const MessageBoxCall& c) { return DefaultMessageBoxResult(c.type); });

    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QDir().mkpath(home.path() + QStringLiteral("/stavo"));
    Pty ours, theirs;
    if (!ours.open() || !theirs.open()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    {
        QFile map(home.path() + QStringLiteral("/stavo/ports.conf"));
        map.open(QIODevice::WriteOnly);
        map.write(QStringLiteral("4=%1\n").arg(QString::fromStdString(ours.slave)).toUtf8());
    }
    std::atomic<bool> stop{false};
    Line ourLine, theirLine;
    ourLine.master = ours.master;
    theirLine.master = theirs.master;
    ourLine.block = theirLine.block = std::size_t(block);
    std::thread ourReader(ReadLine, std::ref(ourLine), std::ref(stop), true);
    std::thread theirReader(ReadLine, std::ref(theirLine), std::ref(stop), false);

    Caster caster;
    if (!caster.listen())
        return 1;
    std::vector<int> clients;
    std::atomic<bool> accepted{false};
    std::thread acceptor([&] {
        clients = caster.acceptClients(2, 30000);
        accepted = true;
    });

    // The program: main window, receiver found, then the CORS page fetches the table and logs in.
    CStavoApp stavoApp;
    stavoApp.InitApplication();
    CStavoDlg dlg;
    stavoApp.AttachMainWindow(&dlg);
    dlg.Create(IDD_STAVO_DIALOG, nullptr);
    auto* page = dynamic_cast<CLogonCORSDlg*>(dlg.Page(stavo::PAGE_CORS));
    // The receiver found and its outputs switched on: the program's own start-up writes are over.
    Wait([&] {
        std::lock_guard<std::mutex> lock(ourLine.mutex);
        return ourLine.commands.find("$JASC,GPRMC,1\r\n") != std::string::npos;
    }, 15000);
    qobject_cast<QComboBox*>(page->GetDlgItem(IDC_CORS_DATA_CENTRE))->setEditText(QStringLiteral("127.0.0.1"));
    qobject_cast<QLineEdit*>(page->GetDlgItem(IDC_CORS_PORT))->setText(QString::number(caster.port()));
    qobject_cast<QComboBox*>(page->GetDlgItem(IDC_CORS_USER))->setEditText(QStringLiteral("bench"));
    qobject_cast<QLineEdit*>(page->GetDlgItem(IDC_CORS_PASSWORD))->setText(QStringLiteral("bench"));
    page->SendMessage(WM_COMMAND, MAKELONG(IDC_CORS_GET_SOURCES, BN_CLICKED), 0);
    Wait([&] { return page->m_pTableSocket == nullptr && !page->m_sources.isEmpty(); }, 10000);
    page->SendMessage(WM_COMMAND, MAKELONG(IDC_CORS_CONNECT, BN_CLICKED), 0);

    // The peer: str2str as an NTRIP client of the same caster, writing to its own pseudo-terminal.
    QProcess str2str;
    str2str.setProgram(QStringLiteral("str2str"));
    QString pts = QString::fromStdString(theirs.slave);
    pts.remove(QStringLiteral("/dev/"));
    str2str.setArguments({QStringLiteral("-in"), QStringLiteral("ntrip://bench:bench@127.0.0.1:%1/MOUNT").arg(caster.port()),
                          QStringLiteral("-out"), QStringLiteral("serial://%1:9600").arg(pts)});
    str2str.setProcessChannelMode(QProcess::MergedChannels);
    str2str.start();
    if (!Wait([&] { return accepted.load(); }, 35000) || clients.size() != 2) {
        std::fprintf(stderr, "clients did not log in (%zu): %s\n", clients.size(), str2str.readAll().constData());
        stop = true;
        acceptor.join();
        ourReader.join();
        theirReader.join();
        return 1;
    }
    acceptor.join();
    Wait([&] { return page->m_pVrsSocket && page->m_pVrsSocket->m_ucLinkState == LINK_FORWARD; }, 5000);
    Wait([] { return false; }, 500); // str2str's own start-up settles

    // The stream: a block every block/rate seconds to both clients, for the time asked.
    std::vector<Client> sinks(2);
    sinks[0].fd = clients[0];
    sinks[1].fd = clients[1];
    const std::int64_t period = std::int64_t(block) * 1000000000LL / rate;
    const std::size_t blocks = std::size_t(std::int64_t(seconds) * rate / block);
    std::thread streamer([&] {
        std::string bytes(std::size_t(block), '\0');
        std::int64_t next = NowNs();
        for (std::size_t k = 0; k < blocks; ++k) {
            for (int i = 0; i < block; ++i)
                bytes[std::size_t(i)] = char(0x80 | ((k * 31 + std::size_t(i)) & 0x7F));
            while (NowNs() < next)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            for (Client& c : sinks) {
                c.written.push_back(NowNs());
                (void)!write(c.fd, bytes.data(), bytes.size());
            }
            next += period;
        }
    });
    // The program runs its own event loop meanwhile.
    Wait([&] {
        std::lock_guard<std::mutex> a(ourLine.mutex);
        std::lock_guard<std::mutex> b(theirLine.mutex);
        return ourLine.arrived.size() >= blocks && theirLine.arrived.size() >= blocks;
    }, (seconds + 20) * 1000);
    streamer.join();
    Wait([] { return false; }, 300);

    // Which client is which: the program logged in first (str2str was started afterwards).
    const std::size_t skip = std::size_t(rate / block); // the first second settles
    const Stats s0 = Latencies(sinks[0].written, ourLine, skip);
    const Stats s1 = Latencies(sinks[1].written, theirLine, skip);
    std::printf("forwarding latency, caster write -> serial line, %d B/s in %d-byte blocks for %d s\n", rate, block,
                seconds);
    for (const auto& [name, st] : {std::pair{"stavo  ", s0}, std::pair{"str2str", s1}})
        std::printf("  %s : blocks %6zu  p50 %8.1f us  p90 %8.1f us  p99 %8.1f us  max %8.1f us\n", name, st.n, st.p50,
                    st.p90, st.p99, st.max);
    if (s0.n && s1.n)
        std::printf("  ratio stavo/str2str: p50 %.3f  p99 %.3f\n", s0.p50 / s1.p50, s0.p99 / s1.p99);
    std::printf("  bytes counted on the page: %lld\n", static_cast<long long>(page->m_nRecvBytes));

    stop = true;
    ourReader.join();
    theirReader.join();
    str2str.kill();
    str2str.waitForFinished(2000);
    for (int fd : clients)
        close(fd);
    page->Disconnect();
    return s0.n && s1.n ? 0 : 1;
}
