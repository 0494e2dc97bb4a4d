#include "frm_start.h"

#include "link/manager_messages.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/placement.h"
#include "platform/window_places.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace halvorn::sedge {

namespace {

constexpr int BarMax = 30;

// The Windows program is COLMGR32.EXE; here the same program has no suffix.
const QString ProgramNames[] = {QStringLiteral("colmgr32"), QStringLiteral("colmgr32.exe")};

std::chrono::milliseconds steadyNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

QString managerProgramPath(const QString& folder) {
    if (!QDir::isAbsolutePath(folder))
        return {};
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    // The file's name in any case, as Windows finds it; of two spellings
    // always the same one.
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name)) {
        if (std::any_of(std::begin(ProgramNames), std::end(ProgramNames), [&](const QString& n) {
                return name.compare(n, Qt::CaseInsensitive) == 0;
            }))
            found << name;
    }
    // Prefer the name without the Windows suffix.
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        return std::pair(a.size(), a) < std::pair(b.size(), b);
    });
    return base + (found.isEmpty() ? ProgramNames[0] : found.front());
}

namespace {

bool ownerTrusted(const struct stat& st) {
    return st.st_uid == getuid() || st.st_uid == 0;
}

bool othersMayWrite(const struct stat& st) {
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A folder that the walk may pass through: a folder above may be writable
// by all when it is sticky (/tmp), as nobody can rename another's entry there.
bool mayPassThrough(const struct stat& st) {
    return S_ISDIR(st.st_mode) && ownerTrusted(st) &&
           (!othersMayWrite(st) || (st.st_mode & S_ISVTX));
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the parts still to walk name nothing more than the folder reached.
bool onlyTidyLeft(const std::vector<std::string>& pending) {
    return std::all_of(pending.begin(), pending.end(),
                       [](const std::string& part) { return part.empty() || part == "."; });
}

void pushParts(std::vector<std::string>& pending, const std::filesystem::path& path) {
    std::vector<std::string> parts;
    for (const auto& part : path.relative_path())
        parts.push_back(part.string());
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

// Walks `program` entry by entry as the system does when it starts it, links
// followed and ".." taken where the walk has arrived (not where the text of
// the path would put it): every entry on the way belongs to us or root, every
// folder may be passed through, and the folder in which a last entry is
// looked up (the link as named, the file as resolved) and the file are
// writable by nobody else. The file's path with nothing left to resolve, else
// nothing.
std::optional<std::filesystem::path> walkTrusted(const std::filesystem::path& program) {
    constexpr int MaxLinks = 40; // as the system allows
    std::filesystem::path at = "/";
    struct stat st {};
    if (lstat("/", &st) != 0 || !mayPassThrough(st))
        return std::nullopt;
    std::vector<std::string> pending; // the parts still to walk, the next one last
    pushParts(pending, program);
    int links = 0;
    while (!pending.empty()) {
        const std::string part = pending.back();
        pending.pop_back();
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // `at` holds no link: its parent is where the system goes.
            at = at.parent_path();
            continue;
        }
        struct stat folder {};
        const bool last = onlyTidyLeft(pending);
        if (last && (lstat(at.c_str(), &folder) != 0 || othersMayWrite(folder)))
            return std::nullopt;
        const std::filesystem::path entry = at / part;
        if (lstat(entry.c_str(), &st) != 0 || !ownerTrusted(st))
            return std::nullopt;
        if (S_ISLNK(st.st_mode)) {
            std::error_code ec;
            const std::filesystem::path target = std::filesystem::read_symlink(entry, ec);
            if (ec || ++links > MaxLinks)
                return std::nullopt;
            if (target.is_absolute())
                at = "/";
            pushParts(pending, target);
        } else if (mayPassThrough(st)) {
            at = entry;
        } else if (pending.empty() && S_ISREG(st.st_mode) && !othersMayWrite(st)) {
            // Nothing after it, not even "/." or "/": the system would not
            // take a file for a folder.
            return entry;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt; // a folder, not a file
}

} // namespace

platform::ProgramFile openTrustedProgram(const QString& program) {
    if (!QDir::isAbsolutePath(program))
        return {};
    const std::filesystem::path named = QFile::encodeName(program).toStdString();
    const auto resolved = walkTrusted(named);
    if (!resolved)
        return {};
    // The file walked to, held open and checked again on the open file: the
    // file started is this one, whatever becomes of the path. It is known by
    // the path as Path gives it, as a program started by that path would be.
    platform::ProgramFile file(*resolved, platform::Links::Refuse, named);
    struct stat walked {};
    const auto opened = file.status();
    if (!opened || lstat(resolved->c_str(), &walked) != 0 || !sameFile(*opened, walked) ||
        !S_ISREG(opened->st_mode) || !ownerTrusted(*opened) || othersMayWrite(*opened))
        return {};
    return file;
}

frmStart::frmStart(const link::WindowServices& services, Clock clock, QWidget* parent)
    : QWidget(parent), colctl_(services.colctl), messageBox_(services.messageBox),
      windowMessages_(services.windowMessages), profile_(services.profile),
      startProgramFile_(services.startProgramFile), clock_(clock ? std::move(clock) : steadyNow) {
    platform::setUpForm(*this, "frmStart", QStringLiteral("Starting Halvorn SEM"),
                        platform::places::SedgeStart.width, platform::places::SedgeStart.height);
    // A fixed dialog border without minimise and maximise buttons, and no
    // task bar entry.
    platform::setTitleButtons(*this, Qt::Dialog, platform::TitleButtons::CloseOnly);
    setFixedSize(size());
    buildControls();
    tmrStart.setObjectName(QStringLiteral("tmrStart"));
    tmrStart.setInterval(1000);
    connect(&tmrStart, &QTimer::timeout, this, &frmStart::tmrStart_Timer);
    connect(cmdCancel, &QPushButton::clicked, this, &frmStart::cmdCancel_Click);
}

frmStart::~frmStart() {
    restorePointer();
}

void frmStart::buildControls() {
    platform::FormBuilder form(*this);
    Label1 = form.label("Label1", QStringLiteral("Initializing ....."), {360, 240, 1455, 255},
                        {.fontPoints = 9, .bold = true});
    prgStart = form.add(new QProgressBar(this), "prgStart", {240, 600, 3855, 375});
    prgStart->setRange(0, BarMax);
    prgStart->setValue(0);
    prgStart->setTextVisible(false);
    cmdCancel = form.button("cmdCancel", QStringLiteral("Cancel"), {3120, 1200, 975, 375});
}

void frmStart::restorePointer() {
    if (pointerBusy_) {
        QApplication::restoreOverrideCursor();
        pointerBusy_ = false;
    }
}

frmStart::Outcome frmStart::Form_Load() {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    pointerBusy_ = true;
    platform::placeInCorner(*this, platform::Corner::Centre);
    show();
    QCoreApplication::processEvents();
    tmrStart.start();

    const QString folder =
        profile_.readString(QStringLiteral("colctl.ini"), QStringLiteral("System"),
                            QStringLiteral("Path"), QStringLiteral("C:\\SEM"));
    // Started directly, with no arguments: nothing in Path can run a command.
    // A program that another user could have put or changed there is not the
    // manager: it would run with the engineer's rights.
    const platform::ProgramFile program = openTrustedProgram(managerProgramPath(folder.left(255)));
    const platform::StartResult started =
        program.isOpen() ? startProgramFile_(program, {}, platform::WindowState::MinimizedNoFocus)
                         : platform::StartResult{};
    if (!started) {
        tmrStart.stop();
        restorePointer();
        messageBox_.show(QStringLiteral("Manager is not Found."), QStringLiteral("sedge"),
                         platform::MessageBox::OkOnly, platform::MessageBox::Critical);
        return Outcome::NotFound;
    }

    const int16_t result = waitForManager();
    tmrStart.stop();
    if (cancelled_)
        return Outcome::Cancelled;
    if (result != 2) {
        restorePointer();
        return Outcome::NotReady;
    }
    prgStart->setValue(BarMax);
    managerHandle_ = colctl_.sem_GetManagerHandle().value_or(0);
    return Outcome::Ready;
}

int16_t frmStart::waitForManager() {
    const auto start = clock_();
    int16_t result = 0;
    waiting_ = true;
    while (!cancelled_) {
        result = colctl_.sem_CheckInit().value_or(0);
        if (result > 1 || clock_() - start > WaitLimit)
            break;
        // Between polls the window stays responsive (Cancel, the bar) without
        // keeping a core busy.
        QEventLoop pause;
        pause_ = &pause;
        QTimer::singleShot(PollInterval, &pause, &QEventLoop::quit);
        pause.exec();
        pause_ = nullptr;
    }
    waiting_ = false;
    return result;
}

void frmStart::tmrStart_Timer() {
    if (prgStart->value() < prgStart->maximum())
        prgStart->setValue(prgStart->value() + 1);
    else
        tmrStart.stop();
}

void frmStart::cmdCancel_Click() {
    if (!waiting_ || cancelled_)
        return;
    cancelled_ = true;
    tmrStart.stop();
    // The manager we started is told that nobody waits for it any more; the
    // handle is asked for now, as none is held yet during the wait.
    const int32_t handle = colctl_.sem_GetManagerHandle().value_or(0);
    if (handle != 0)
        (void)windowMessages_.send(handle, link::WM_COLMGR_CONTROL, 2, 0);
    restorePointer();
    if (pause_)
        pause_->quit();
}

void frmStart::closeEvent(QCloseEvent* event) {
    cmdCancel_Click();
    QWidget::closeEvent(event);
}

} // namespace halvorn::sedge
