// The host's start to its first painted window against a plain Qt Widgets program of our own
// (host_start_floor, same Qt, the platform without a display) that shows a main window of the
// same make and saves it as the host does: each run is a fresh process, `orlex-host --db DEMO
// --user FSILVA --screenshot FILE` (the demo database that orlex-demo makes) and the floor in
// turn, each measured by the kernel (CPU time and peak resident size of the process), and the
// figures are the medians of the ratios of each round, so that both meet the same load of the
// shared machine.
//
// The user's password is checked by a key derivation of 600,000 rounds (about a quarter of a
// second, on purpose: it is what makes a stolen hash slow to guess). The ratio is taken with the
// bench's user hashed in 1,000 rounds, the fewest a stored hash may have, so that it measures
// what the host does besides the derivation; the start with the demo's own rounds is printed
// beside it.
//
//   host_start_bench [--bin FOLDER] [--rounds N]
// --bin names the folder of orlex-host and orlex-demo (default: the build's bin/), so that
// another build can be measured against the same floor.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

struct Measure {
    double Cpu = 0;  // seconds, user and system
    double Wall = 0; // seconds
    double PeakMb = 0;
    int Status = -1;
};

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Runs a program to its end in a fresh process with the environment given, its output
// discarded unless it fails.
Measure Run(const std::vector<std::string> &argv, const std::vector<std::string> &env,
            const std::string &log)
{
    std::vector<char *> args, envp;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    Measure m;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return m;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    m.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    m.Cpu = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
            double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
    m.PeakMb = double(use.ru_maxrss) / 1024.0;
    m.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m;
}

// "pbkdf2-sha256$<rounds>$<salt>$<key>" of a password, as the suite stores it.
std::string Hash(const std::string &password, int rounds)
{
    unsigned char salt[16], key[32];
    RAND_bytes(salt, sizeof salt);
    PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), salt, sizeof salt, rounds,
                      EVP_sha256(), sizeof key, key);
    const QByteArray s = QByteArray(reinterpret_cast<const char *>(salt), sizeof salt).toBase64();
    const QByteArray k = QByteArray(reinterpret_cast<const char *>(key), sizeof key).toBase64();
    return "pbkdf2-sha256$" + std::to_string(rounds) + "$" + s.toStdString() + "$" +
           k.toStdString();
}

// Gives the user of a demo file the password, hashed in that many rounds.
bool SetPassword(const QString &file, const char *user, const std::string &password, int rounds)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK;
    sqlite3_stmt *st = nullptr;
    ok = ok && sqlite3_prepare_v2(db,
                                  "UPDATE \"ORLEX.USUARIO_BANCO\" SET SENHA_HASH = ?1"
                                  " WHERE USERNAME = ?2",
                                  -1, &st, nullptr) == SQLITE_OK;
    const std::string hash = Hash(password, rounds);
    if (ok) {
        sqlite3_bind_text(st, 1, hash.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, user, -1, SQLITE_STATIC);
        ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(db) == 1;
    }
    if (!ok)
        std::fprintf(stderr, "host_start_bench: %s\n", sqlite3_errmsg(db));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin");
    int rounds = 7;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--bin")
            bin = QString::fromLocal8Bit(argv[++i]);
        else if (std::string(argv[i]) == "--rounds")
            rounds = std::max(1, std::atoi(argv[++i]));
    }
    bin = QDir(bin).absolutePath();
    const std::string floorProgram =
        (QCoreApplication::applicationDirPath() + QStringLiteral("/host_start_floor"))
            .toStdString();
    const std::string host = (bin + QStringLiteral("/orlex-host")).toStdString();
    const std::string demo = (bin + QStringLiteral("/orlex-demo")).toStdString();
    if (!QFileInfo(QString::fromStdString(host)).isExecutable() ||
        !QFileInfo(QString::fromStdString(floorProgram)).isExecutable()) {
        std::fprintf(stderr, "host_start_bench: %s or %s is missing\n", host.c_str(),
                     floorProgram.c_str());
        return 1;
    }

    // A home of its own: settings, data and the runtime folder in a temporary folder.
    QTemporaryDir dir;
    const std::string t = dir.path().toStdString();
    QDir().mkpath(dir.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string v = *e;
        bool ours = false;
        for (const char *drop : {"ORLEX_CONFIG=", "ORLEX_PASSWORD=", "XDG_CONFIG_HOME=",
                                 "XDG_DATA_HOME=", "XDG_RUNTIME_DIR=", "QT_QPA_PLATFORM="})
            ours = ours || v.rfind(drop, 0) == 0;
        if (!ours)
            env.push_back(v);
    }
    env.push_back("XDG_CONFIG_HOME=" + t + "/config");
    env.push_back("XDG_DATA_HOME=" + t + "/data");
    env.push_back("XDG_RUNTIME_DIR=" + t + "/runtime");
    env.push_back("QT_QPA_PLATFORM=offscreen");
    const std::string log = t + "/log";
    const std::string file = t + "/demo.db", withLogin = t + "/demo-login.db";
    if (Run({demo, "--db", file}, env, log).Status != 0) {
        std::fprintf(stderr, "host_start_bench: orlex-demo failed (%s)\n", log.c_str());
        return 1;
    }
    QFile::copy(QString::fromStdString(file), QString::fromStdString(withLogin));
    const std::string password = "bench-start";
    if (!SetPassword(QString::fromStdString(file), "FSILVA", password, 1000) ||
        !SetPassword(QString::fromStdString(withLogin), "FSILVA", password, 600000))
        return 1;
    env.push_back("ORLEX_PASSWORD=" + password);

    const std::string shot = t + "/shot.png";
    const std::vector<std::string> floorRun = {floorProgram, shot};
    const std::vector<std::string> hostRun = {host,     "--db",         file, "--user",
                                              "FSILVA", "--screenshot", shot};
    const std::vector<std::string> loginRun = {host,     "--db",         withLogin, "--user",
                                               "FSILVA", "--screenshot", shot};
    // A round before the measured ones reads the programs and libraries into the page cache.
    for (const auto *r : {&floorRun, &hostRun, &loginRun})
        if (Run(*r, env, log).Status != 0) {
            QFile out(QString::fromStdString(log));
            out.open(QIODevice::ReadOnly);
            std::fprintf(stderr, "host_start_bench: %s failed:\n%s\n", (*r)[0].c_str(),
                         out.readAll().constData());
            return 1;
        }
    std::vector<double> cpuRatio, peakRatio, loginRatio, floorCpu, hostCpu, loginCpu, floorPeak,
        hostPeak, floorWall, hostWall;
    for (int round = 0; round < rounds; ++round) {
        Measure f, h, l;
        // Each goes first in turn, so that none gains from what another left in the caches.
        for (int k = 0; k < 3; ++k)
            switch ((k + round) % 3) {
            case 0:
                f = Run(floorRun, env, log);
                break;
            case 1:
                h = Run(hostRun, env, log);
                break;
            default:
                l = Run(loginRun, env, log);
            }
        if (f.Status || h.Status || l.Status) {
            std::fprintf(stderr, "host_start_bench: a run failed (%d %d %d)\n", f.Status, h.Status,
                         l.Status);
            return 1;
        }
        cpuRatio.push_back(h.Cpu / f.Cpu);
        peakRatio.push_back(h.PeakMb / f.PeakMb);
        loginRatio.push_back(l.Cpu / f.Cpu);
        floorCpu.push_back(f.Cpu);
        hostCpu.push_back(h.Cpu);
        loginCpu.push_back(l.Cpu);
        floorPeak.push_back(f.PeakMb);
        hostPeak.push_back(h.PeakMb);
        floorWall.push_back(f.Wall);
        hostWall.push_back(h.Wall);
    }
    std::printf("host start   orlex-host to its main window painted and saved / a plain Qt "
                "Widgets window (median of %d rounds, %s)\n",
                rounds, bin.toLocal8Bit().constData());
    std::printf("  time       CPU %.0f ms / %.0f ms (wall %.0f / %.0f ms): %.2f (goal <= 1.5)\n",
                Median(hostCpu) * 1000, Median(floorCpu) * 1000, Median(hostWall) * 1000,
                Median(floorWall) * 1000, Median(cpuRatio));
    std::printf("  memory     peak resident %.1f MB / %.1f MB: %.2f (goal <= 1.5)\n",
                Median(hostPeak), Median(floorPeak), Median(peakRatio));
    std::printf("  with the login's 600,000-round key derivation: CPU %.0f ms: %.2f of the floor\n",
                Median(loginCpu) * 1000, Median(loginRatio));
    return 0;
}
