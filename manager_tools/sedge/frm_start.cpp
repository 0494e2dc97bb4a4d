#include "frm_start.h"

#include "link/manager_messages.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/placement.h"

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
#include <sys/stat.h>
#include <unistd.h>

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

// Every entry from the root down to `file`: owned by us or root, and the file
// and the folder holding it writable by nobody else. A folder above may be
// writable by all when it is sticky (/tmp): nobody can rename another's entry
// there. A symbolic link counts by its owner; where it leads is checked on the
// resolved path.
bool trustedChain(const std::filesystem::path& file) {
    std::filesystem::path entry;
    const std::filesystem::path folder = file.parent_path();
    for (const auto& part : file) {
        entry /= part;
        struct stat st {};
        if (lstat(entry.c_str(), &st) != 0 || !ownerTrusted(st))
            return false;
        if (S_ISLNK(st.st_mode))
            continue;
        if (entry == file) {
            if (!S_ISREG(st.st_mode) || othersMayWrite(st))
                return false;
        } else if (!S_ISDIR(st.st_mode) ||
                   (othersMayWrite(st) && (entry == folder || !(st.st_mode & S_ISVTX)))) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isTrustedProgram(const QString& program) {
    if (!QDir::isAbsolutePath(program))
        return false;
    const std::filesystem::path named =
        std::filesystem::path(QFile::encodeName(program).toStdString()).lexically_normal();
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::canonical(named, ec);
    return !ec && trustedChain(named) && trustedChain(resolved);
}

frmStart::frmStart(const link::WindowServices& services, Clock clock, QWidget* parent)
    : QWidget(parent), colctl_(services.colctl), messageBox_(services.messageBox),
      windowMessages_(services.windowMessages), profile_(services.profile),
      startProgram_(services.startProgram), clock_(clock ? std::move(clock) : steadyNow) {
    platform::setUpForm(*this, "frmStart", QStringLiteral("Starting Halvorn SEM"), 4320, 1695);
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
    const QString program = managerProgramPath(folder.left(255));
    // Started directly, with no arguments: nothing in Path can run a command.
    // A program that another user could have put or changed there is not the
    // manager: it would run with the engineer's rights.
    const platform::StartResult started =
        program.isEmpty() || !isTrustedProgram(program)
            ? platform::StartResult{}
            : startProgram_(program, {}, platform::WindowState::MinimizedNoFocus);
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
