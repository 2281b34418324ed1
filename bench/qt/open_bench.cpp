// Opening a generated packet in the real main window, offscreen, as the user
// waits for it:
//   from_work    the packet already unpacked in WORK opened as the INBOX (the
//                scan, the pick list, the combo boxes, the first message);
//   from_manager the packet the packet manager hands over (WORK erased,
//                ks-unpack started) until its first message is shown.
// Each iteration starts a fresh home; the timings are the wall time of the
// open alone (from_work also counts its CPU time, open_cpu_ms). The tools
// used are the ones built beside this benchmark.

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "core/files.h"
#include "packet_builder/demo_packet.h"
#include "packets/folder_module.h"
#include "packets/packet_module.h"
#include "platform/clock.h"
#include "qt/journey_ui.h"
#include "qt/main_window.h"
#include "qt/qt_edit_box.h"
#include "qt/qt_help_viewer.h"
#include "qt/qt_instance_lock.h"
#include "qt/qt_programs.h"
#include "qt/qt_ui.h"
#include "shell/app.h"
#include "shell/handed_packet.h"

namespace {

using namespace ks;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr unsigned kSeed = 7;

// The generated packets, made once per run of the benchmark: the packet file
// and its members unpacked.
struct Generated {
    std::string packet, unpacked;
};

const Generated& generated(int messages) {
    static std::map<int, Generated> made;
    auto it = made.find(messages);
    if (it != made.end()) return it->second;
    const fs::path dir = fs::temp_directory_path() / ("ks-open-bench-" + std::to_string(messages));
    fs::create_directories(dir / "files");
    Generated g{(dir / "GEN.QWK").string(), (dir / "files").string()};
    auto builder = builder::generatedPacket(messages, kSeed);
    if (!builder.writeTo(g.unpacked)) std::abort();
    // Deflated by ks-pack, as a door's packet would be; stored without it.
    QStringList args{QString::fromStdString(g.packet)};
    for (const auto& entry : fs::directory_iterator(g.unpacked))
        args << QString::fromStdString(entry.path().string());
    if (QProcess::execute(QDir(QApplication::applicationDirPath()).absoluteFilePath("ks-pack"),
                          args) != 0 &&
        !builder.writePacket(g.packet))
        std::abort();
    return made.emplace(messages, g).first->second;
}

void copyFiles(const std::string& from, const std::string& to) {
    for (const auto& entry : fs::directory_iterator(from))
        fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
}

std::string freshHome() {
    const fs::path home = fs::temp_directory_path() / "ks-open-bench-home";
    fs::remove_all(home);
    fs::create_directories(home);
    return home.string();
}

// The program's window and services on a fresh home, started up with an
// empty WORK. Message boxes are answered at once (No to the question about
// WORK), dialogs run for real. The tools are the ones built beside this
// benchmark, wherever it is started from.
class Program {
  public:
    Program()
        : journey_(qtUi_, "/dev/null", "N"), editBox_(*window_.editWidget()),
          help_(journey_, qt::installedGuideDirectory()),
          app_(shell::Services{journey_, window_, editBox_, programs_, clock_, lock_, help_,
                               platform::defaultAliases(
                                   QApplication::applicationDirPath().toStdString())},
               freshHome()) {
        window_.attach(app_);
        app_.construct();
        if (!app_.startup(true)) std::abort();
        // The tagline question would wait for a click on the first message.
        app_.config().setFlag(model::cfg::kAutoGrabOff, true);
        window_.show();
        QApplication::processEvents();
        app_.module<packets::FolderModule>().onMessageShown([this] { shown_ = true; });
    }
    ~Program() {
        window_.close();
        QApplication::processEvents();
    }

    std::string dir(int slot) const { return app_.config().path(slot); }

    struct Took {
        double wall = 0, cpu = 0;
    };

    // The arrival steps of the tick, on what WORK holds, up to the first
    // message painted.
    Took openFromWork() {
        const double cpuAtStart = processCpuSeconds();
        auto start = Clock::now();
        auto& folder = app_.module<packets::FolderModule>();
        folder.clearQuickIndex();
        folder.makeInboxCurrent();
        app_.module<packets::PacketModule>().processPacket();
        QApplication::processEvents();
        return {seconds(start), processCpuSeconds() - cpuAtStart};
    }

    // As after Enter in the packet manager, up to the first message shown.
    double openFromManager(const std::string& packet) {
        shown_ = false;
        auto start = Clock::now();
        shell::openHandedPacket(app_, packet);
        while (!shown_ && seconds(start) < 60)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QApplication::processEvents();
        return shown_ ? seconds(start) : 0;
    }

  private:
    static double seconds(Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Every thread's, Qt's own included.
    static double processCpuSeconds() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }

    qt::MainWindow window_;
    qt::QtUi qtUi_{&window_};
    qt::JourneyUi journey_;
    qt::QtEditBox editBox_;
    qt::QtPrograms programs_;
    platform::SystemClock clock_;
    qt::QtInstanceLock lock_;
    qt::QtHelpViewer help_;
    shell::App app_;
    bool shown_ = false;
};

void fromWork(benchmark::State& st) {
    const Generated& g = generated(static_cast<int>(st.range(0)));
    double cpu = 0;
    for (auto _ : st) {
        Program program;
        copyFiles(g.unpacked, program.dir(model::kWorkPath));
        auto took = program.openFromWork();
        st.SetIterationTime(took.wall);
        cpu += took.cpu;
    }
    st.counters["open_cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

void fromManager(benchmark::State& st) {
    const Generated& g = generated(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        Program program;
        const std::string packet = core::joinPath(program.dir(model::kQwkPath), "GEN.QWK");
        fs::copy_file(g.packet, packet);
        double took = program.openFromManager(packet);
        if (took == 0) st.SkipWithError("the packet did not open within a minute");
        st.SetIterationTime(took);
    }
}

} // namespace

BENCHMARK(fromWork)->Arg(10000)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(fromManager)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
