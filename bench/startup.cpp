// Start-up as a person meets it, one whole process per sample: from exec to the first frame
// painted and flushed of the launch picture and of the home screen (the launch wait set to 0),
// and the peak resident memory then, beside a minimal Qt window built with the same flags
// (bench/startup_minimal). Both print the moment on CLOCK_MONOTONIC, which every process shares.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Sample {
    double launchMs = 0;  // the launch picture on screen (the app only)
    double homeMs = 0;    // the home screen (the minimal window's only frame)
    double rssMiB = 0;    // peak resident memory at the home frame
    double stallMs = 0;   // the app's longest main-thread stall until then
};

std::vector<Sample> g_app, g_minimal;

std::string benchDir()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path(buf, n > 0 ? size_t(n) : 0);
    return path.substr(0, path.rfind('/'));
}

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs the program with the probe on and reads its frame lines; false if it never showed one.
bool runOnce(const std::string& exe, Sample& out)
{
    QTemporaryDir home;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LANYI_", 6) != 0)
            env.emplace_back(*e);
    if (!std::getenv("QT_QPA_PLATFORM"))
        env.emplace_back("QT_QPA_PLATFORM=offscreen");
    env.emplace_back("LANYI_STARTUP_PROBE=1");
    env.emplace_back("LANYI_LAUNCH_WAIT=0");
    env.emplace_back("LANYI_HOME=" + home.path().toStdString());
    // Nothing answers here: the first frame must not depend on the server.
    env.emplace_back("LANYI_API_URL=http://127.0.0.1:9/api/exec/1.htm");
    env.emplace_back("LANYI_PROBE_PUBLIC_HOST=127.0.0.1:9");
    std::vector<char*> envp;
    for (auto& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string program = exe;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const long long t0 = monotonicNs();
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    std::string text;
    char buf[512];
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 30000) > 0) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, size_t(n));
    }
    close(fds[0]);
    kill(pid, SIGTERM);  // ours, and already ending after its home frame
    waitpid(pid, nullptr, 0);

    bool sawHome = false;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        char what[32] = {};
        long long ns = 0, stall = 0;
        long kib = 0;
        if (std::sscanf(line.c_str(), "%31s %lld %ld %lld", what, &ns, &kib, &stall) != 4)
            continue;
        const double ms = double(ns - t0) / 1e6;
        if (std::strcmp(what, "launch-frame") == 0) {
            out.launchMs = ms;
        } else if (std::strcmp(what, "home-frame") == 0) {
            out.homeMs = ms;
            out.rssMiB = kib / 1024.0;
            out.stallMs = double(stall);
            sawHome = true;
        }
    }
    return sawHome;
}

// Each iteration starts the minimal window and then the app, so both meet the same load.
void BM_StartupBesideMinimalWindow(benchmark::State& state)
{
    const std::string dir = benchDir();
    for (auto _ : state) {
        Sample minimal, app;
        if (!runOnce(dir + "/startup_minimal_window", minimal) || !runOnce(dir + "/../lanyi", app)) {
            state.SkipWithError("a program showed no first frame");
            return;
        }
        g_minimal.push_back(minimal);
        g_app.push_back(app);
        state.SetIterationTime(app.homeMs / 1000.0);
    }
}
BENCHMARK(BM_StartupBesideMinimalWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

double median(std::vector<Sample> v, double Sample::*field)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end(), [field](const Sample& a, const Sample& b) { return a.*field < b.*field; });
    return v[v.size() / 2].*field;
}

void printSummary()
{
    const double mHome = median(g_minimal, &Sample::homeMs), mRss = median(g_minimal, &Sample::rssMiB);
    const double aLaunch = median(g_app, &Sample::launchMs), aHome = median(g_app, &Sample::homeMs);
    const double aRss = median(g_app, &Sample::rssMiB), aStall = median(g_app, &Sample::stallMs);
    double worstStall = 0;
    for (const Sample& s : g_app)
        worstStall = std::max(worstStall, s.stallMs);
    std::printf("\nmedians of %zu launches each (QT_QPA_PLATFORM=%s)\n", g_app.size(),
                std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen");
    std::printf("%-44s %10s %10s %7s\n", "figure", "app", "minimal", "ratio");
    std::printf("%-44s %8.1fms %8.1fms %7.2f\n", "exec to the launch picture on screen", aLaunch, mHome, aLaunch / mHome);
    std::printf("%-44s %8.1fms %8.1fms %7.2f\n", "exec to the home screen on screen", aHome, mHome, aHome / mHome);
    std::printf("%-44s %7.1fMiB %7.1fMiB %7.2f\n", "peak resident memory then", aRss, mRss, aRss / mRss);
    std::printf("%-44s %8.0fms (worst %.0f ms)\n", "longest main-thread stall (median)", aStall, worstStall);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
