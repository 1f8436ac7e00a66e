// Start-up figures, measured from outside as a host sees them and inside for the parts:
//   - a headless `zephron run` from process start to its first host call
//     (ZEPHRON_STARTUP_COMPLETE), from cold (a new process each time);
//   - `zephron shot` and `zephron view` from process start to their first picture
//     written (the window needs a display: run under xvfb-run);
//   - the peak memory of a headless 2,000-frame session;
//   - a reload of the viewer scene (as a reset does) and the first tap's ray cast
//     after it, when the colliders' search structures are built.
// The process figures are repeated (20 and 10 times, each a new process): read their
// medians.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/view/Camera.h"
#include "scenes/BuiltinScenes.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string TempFile(const std::string& name, const std::string& contents) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path) << contents;
    return path;
}

// A `zephron` process with its standard output on a pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string text;

    // With errorsToo, the standard error shares the pipe (the window prints there).
    explicit Child(std::vector<std::string> args, bool errorsToo = false) {
        args.insert(args.begin(), ZEPHRON_EXE);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        if (errorsToo)
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        if (posix_spawn(&pid, ZEPHRON_EXE, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out = fds[0];
    }

    // Reads until the output holds the text; false at the end of the output first.
    bool ReadUntil(const std::string& needle) {
        char buffer[4096];
        while (text.find(needle) == std::string::npos) {
            const ssize_t n = read(out, buffer, sizeof buffer);
            if (n <= 0) return false;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    // Reads the rest and waits for the end; the child's resource use.
    rusage Finish() {
        ReadUntil("\x01never\x01");
        close(out);
        rusage usage{};
        int status = 0;
        wait4(pid, &status, 0, &usage);
        return usage;
    }
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double CpuMilliseconds(const rusage& u) {
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Process start to the first host call, the start-up announcement.
void BM_ProcessStartToStartupComplete(benchmark::State& state) {
    const std::string script = TempFile("zephron_startup_bench.txt", "frames 1\n");
    double cpu = 0.0, peak = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Child child({"run", script});
        const bool announced = child.ReadUntil("\"id\":1,\"kind\":\"host\"");
        const auto announcedAt = Clock::now();
        const rusage usage = child.Finish();
        if (!announced) {
            state.SkipWithError("no start-up announcement");
            break;
        }
        state.SetIterationTime(Milliseconds(announcedAt - start) / 1e3);
        cpu += CpuMilliseconds(usage);
        peak = std::max(peak, static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    state.counters["processCpuMs"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["peakMB"] = peak;
}
BENCHMARK(BM_ProcessStartToStartupComplete)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Process start to the first picture written by `zephron shot` (1080x1920, 4x multisampling).
void BM_ShotProcessStartToFirstPicture(benchmark::State& state) {
    const std::string script = TempFile("zephron_shot_bench.txt", "shot first\n");
    const std::string out = (std::filesystem::temp_directory_path() / "zephron_shot_bench").string();
    double cpu = 0.0, peak = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Child child({"shot", script, "--out", out});
        const bool wrote = child.ReadUntil("\"text\":\"wrote ");
        const auto wroteAt = Clock::now();
        const rusage usage = child.Finish();
        if (!wrote) {
            state.SkipWithError("no picture (no OpenGL ES context?)");
            break;
        }
        state.SetIterationTime(Milliseconds(wroteAt - start) / 1e3);
        cpu += CpuMilliseconds(usage);
        peak = std::max(peak, static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    std::filesystem::remove_all(out);
    state.counters["processCpuMs"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["peakMB"] = peak;
}
BENCHMARK(BM_ShotProcessStartToFirstPicture)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Process start to the first picture of the window, `zephron view` (needs a display,
// e.g. under xvfb-run).
void BM_ViewProcessStartToFirstPicture(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    const std::string script = TempFile("zephron_view_bench.txt", "shot first\n");
    const std::string out = (std::filesystem::temp_directory_path() / "zephron_view_bench").string();
    double cpu = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Child child({"view", "--script", script, "--exit", "--out", out}, true);
        const bool wrote = child.ReadUntil("zephron view: wrote ");
        const auto wroteAt = Clock::now();
        const rusage usage = child.Finish();
        if (!wrote) {
            state.SkipWithError("no picture from the window");
            break;
        }
        state.SetIterationTime(Milliseconds(wroteAt - start) / 1e3);
        cpu += CpuMilliseconds(usage);
    }
    std::filesystem::remove_all(out);
    state.counters["processCpuMs"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ViewProcessStartToFirstPicture)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The peak resident memory of a headless session of 2,000 frames, with taps.
void BM_PeakMemoryOf2000FrameSession(benchmark::State& state) {
    const std::string script =
        TempFile("zephron_memory_bench.txt", "frames 1000\ntap 540 700\nframes 60\ntap 540 900\nframes 940\n");
    double peak = 0.0;
    for (auto _ : state) {
        Child child({"run", script});
        const rusage usage = child.Finish();
        peak = std::max(peak, static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    state.counters["peakMB"] = peak;
}
BENCHMARK(BM_PeakMemoryOf2000FrameSession)->Iterations(3)->Unit(benchmark::kMillisecond);

// In the process: the viewer scene loaded again (as a reset does) and its first frame.
struct Viewer {
    Viewer() {
        Engine::Log::SetSink([](Engine::LogLevel, const std::string&) {});
        Engine::Screen::SetSize(1080, 1920);
        Zephron::RegisterBuiltinScenes();
    }
    void Load() {
        Engine::SceneManager::LoadNow(Zephron::VIEWER_SCENE);
        Engine::World::Current().Step(1.0f / 60.0f);
    }
    // A tap's ray through the chest, against both avatar layers.
    static bool Tap() {
        Engine::Camera* camera = Engine::Camera::Main();
        if (!camera) return false;
        Engine::RayHit hit;
        return Engine::Physics::NearestHit(camera->RayThroughPixel(glm::vec2(540.0f, 1200.0f)), hit, 100.0f,
                                           Engine::Layers::Mask({"3DBodyParts", "MainAvatar"}));
    }
};

Viewer& SharedViewer() {
    static Viewer viewer;
    return viewer;
}

void BM_ViewerSceneReload(benchmark::State& state) {
    Viewer& v = SharedViewer();
    for (auto _ : state) v.Load();
}
BENCHMARK(BM_ViewerSceneReload)->Unit(benchmark::kMillisecond);

// The first tap after a scene load builds the search structures its ray reaches.
void BM_FirstTapAfterLoad(benchmark::State& state) {
    Viewer& v = SharedViewer();
    for (auto _ : state) {
        state.PauseTiming();
        v.Load();
        state.ResumeTiming();
        if (!Viewer::Tap()) state.SkipWithError("the tap hit nothing");
    }
}
BENCHMARK(BM_FirstTapAfterLoad)->Unit(benchmark::kMicrosecond);

void BM_LaterTap(benchmark::State& state) {
    Viewer& v = SharedViewer();
    v.Load();
    Viewer::Tap();
    for (auto _ : state)
        if (!Viewer::Tap()) state.SkipWithError("the tap hit nothing");
}
BENCHMARK(BM_LaterTap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
