// What the engineer sees: each program of the suite on a 1280x1024 screen
// with a window manager (screen_session.sh), beside the stand-in instrument.
// Every window's frame, as the window manager drew it, lies wholly on the
// screen, the corner windows in their corners, and a screenshot of each window
// goes to the build folder (SCREENSHOT_DIR). Frames are read from X, where the
// window manager keeps them, with xprop and xwininfo.
#include "instrument/standin.h"
#include "link/status_message.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/ui_driver_client.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

namespace {

// Anywhere: where the window manager puts it; AtDesign: where its design
// puts it, somewhere on the screen.
enum class Place { Anywhere, AtDesign, TopLeft, TopRight, BottomRight };

const char* placeName(Place place) {
    switch (place) {
    case Place::AtDesign:
        return "at its design's place";
    case Place::TopLeft:
        return "top left";
    case Place::TopRight:
        return "top right";
    case Place::BottomRight:
        return "bottom right";
    case Place::Anywhere:
        break;
    }
    return "anywhere";
}

// A window of the screen as X shows it.
struct ShownWindow {
    QString id;
    QString title;
    QRect frame; // the window with the frame the window manager put round it

    bool operator==(const ShownWindow&) const = default;
};

QString describe(const ShownWindow& window) {
    const QRect& f = window.frame;
    return QStringLiteral("\"%1\" frame %2,%3 to %4,%5 (%6x%7)")
        .arg(window.title)
        .arg(f.left())
        .arg(f.top())
        .arg(f.left() + f.width())
        .arg(f.top() + f.height())
        .arg(f.width())
        .arg(f.height());
}

// The output of an X tool; empty when it fails.
QString x11Tool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(UiDriverClient::Timeout) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString match(const QString& text, const QString& pattern) {
    return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).captured(1);
}

// The windows of the process that the window manager shows, framed. A window
// not framed yet, or not mapped, is left out.
QList<ShownWindow> windowsOf(qint64 pid) {
    QList<ShownWindow> windows;
    const QString list = x11Tool(QStringLiteral("xprop"),
                                 {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    static const QRegularExpression idPattern(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = idPattern.globalMatch(list); it.hasNext();) {
        const QString id = it.next().captured();
        const QString props =
            x11Tool(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_PID"),
                     QStringLiteral("_NET_WM_NAME"), QStringLiteral("_NET_FRAME_EXTENTS")});
        if (match(props, QStringLiteral("^_NET_WM_PID\\S* = (\\d+)")) != QString::number(pid))
            continue;
        const QStringList extents =
            match(props, QStringLiteral("^_NET_FRAME_EXTENTS\\S* = ([\\d, ]+)$"))
                .split(u',', Qt::SkipEmptyParts);
        const QString info = x11Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        if (extents.size() != 4 || !info.contains(QLatin1String("IsViewable")))
            continue;
        const int left = extents[0].trimmed().toInt();
        const int right = extents[1].trimmed().toInt();
        const int top = extents[2].trimmed().toInt();
        const int bottom = extents[3].trimmed().toInt();
        const auto number = [&info](const char* label) {
            return match(info, QStringLiteral("^\\s*%1:\\s*(-?\\d+)").arg(QLatin1String(label)))
                .toInt();
        };
        const QRect inner(number("Absolute upper-left X"), number("Absolute upper-left Y"),
                          number("Width"), number("Height"));
        windows.append({id, match(props, QStringLiteral("^_NET_WM_NAME\\S* = \"(.*)\"$")),
                        inner.adjusted(-left, -top, right, bottom)});
    }
    return windows;
}

QRect screenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

bool inPlace(const QRect& frame, Place place) {
    const QRect screen = screenArea();
    if (!screen.contains(frame))
        return false;
    switch (place) {
    case Place::TopLeft:
        return frame.topLeft() == screen.topLeft();
    case Place::TopRight:
        return frame.topRight() == screen.topRight();
    case Place::BottomRight:
        return frame.bottomRight() == screen.bottomRight();
    case Place::Anywhere:
    case Place::AtDesign:
        break;
    }
    return true;
}

// QTest::qWaitFor, asking X at most every 100 ms: each look starts X tools.
bool waitPolling(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer sinceLook;
    return QTest::qWaitFor(
        [&] {
            if (sinceLook.isValid() && sinceLook.elapsed() < 100)
                return false;
            sinceLook.start();
            return condition();
        },
        timeoutMs);
}

// Waits until the windows of the process that `wanted` picks have stood still
// for a while (shorter once they are in place: a window is placed again when
// its frame becomes known); the windows then, or those last seen when they do
// not stand still in time.
QList<ShownWindow> settledWindows(qint64 pid, Place place,
                                  const std::function<bool(const ShownWindow&)>& wanted) {
    constexpr qint64 StillInPlaceMs = 500;
    constexpr qint64 StillMs = 3000;
    QList<ShownWindow> seen;
    QElapsedTimer still;
    (void)waitPolling(
        [&] {
            QList<ShownWindow> now;
            for (const ShownWindow& window : windowsOf(pid))
                if (wanted(window))
                    now.append(window);
            if (now.isEmpty() || now != seen) {
                seen = now;
                still.start();
                return false;
            }
            const bool allInPlace = std::all_of(
                now.begin(), now.end(), [place](const auto& w) { return inPlace(w.frame, place); });
            return still.elapsed() >= (allInPlace ? StillInPlaceMs : StillMs);
        },
        60000);
    return seen;
}

// The windows seen standing where the suite places them (every place but
// Anywhere), each with the name it was checked under: the places the
// launcher keeps clear.
QList<std::pair<QString, ShownWindow>>& windowsAtTheirPlaces() {
    static QList<std::pair<QString, ShownWindow>> windows;
    return windows;
}

// The windows checked, each with its frame: in place, and a screenshot.
void checkWindows(const QString& name, const QList<ShownWindow>& windows, Place place) {
    QVERIFY2(!windows.isEmpty(), qPrintable(name + QStringLiteral(" shows no window")));
    const QDir shots(QStringLiteral(SCREENSHOT_DIR));
    QVERIFY(shots.mkpath(QStringLiteral(".")));
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const ShownWindow& window = windows[i];
        const QString file = shots.filePath(
            (windows.size() == 1 ? name : QStringLiteral("%1-%2").arg(name).arg(i + 1)) +
            QStringLiteral(".png"));
        const QRect shot = window.frame.intersected(screenArea());
        QVERIFY(QGuiApplication::primaryScreen()
                    ->grabWindow(0, shot.x(), shot.y(), shot.width(), shot.height())
                    .save(file));
        const QString report = QStringLiteral("%1: %2, wanted %3 on the %4x%5 screen; %6")
                                   .arg(name, describe(window))
                                   .arg(QLatin1String(placeName(place)))
                                   .arg(screenArea().width())
                                   .arg(screenArea().height())
                                   .arg(file);
        qInfo().noquote() << report;
        QVERIFY2(inPlace(window.frame, place), qPrintable(report));
        if (place != Place::Anywhere)
            windowsAtTheirPlaces().append({name, window});
    }
}

const auto anyWindow = [](const ShownWindow&) { return true; };

std::function<bool(const ShownWindow&)> titled(const char* title) {
    return [title](const ShownWindow& w) { return w.title == QLatin1String(title); };
}

// Requests to the window manager, as a desktop's task bar or key binding
// sends them: client messages to the root window.
class WindowManagerRequests {
public:
    WindowManagerRequests() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~WindowManagerRequests() { xcb_disconnect(connection_); }
    WindowManagerRequests(const WindowManagerRequests&) = delete;
    WindowManagerRequests& operator=(const WindowManagerRequests&) = delete;

    bool valid() const { return xcb_connection_has_error(connection_) == 0; }

    void maximize(const QString& window) {
        send(window, "_NET_WM_STATE",
             {StateAdd, atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"),
              FromApplication});
    }
    void minimize(const QString& window) { send(window, "WM_CHANGE_STATE", {IconicState}); }
    // As the window's close button asks.
    void close(const QString& window) {
        send(window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, FromApplication});
    }
    // A state that changes nothing the test looks at (the window is left
    // out of pagers, or no longer): once the window manager shows it, it has
    // dealt with every request sent before.
    void markSkipPager(const QString& window, bool on) {
        send(window, "_NET_WM_STATE",
             {on ? StateAdd : StateRemove, atom("_NET_WM_STATE_SKIP_PAGER"), 0, FromApplication});
    }

    // A synthetic press and release of the left button at a point of the
    // window.
    void click(const QString& window, QPoint at) {
        const xcb_window_t id = xcb_window_t(window.toUInt(nullptr, 16));
        // Where the press is on the screen, as a real one says.
        QPoint onScreen = at;
        if (xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
                connection_,
                xcb_translate_coordinates(connection_, id, root(), int16_t(at.x()),
                                          int16_t(at.y())),
                nullptr)) {
            onScreen = QPoint(reply->dst_x, reply->dst_y);
            std::free(reply);
        }
        for (const bool press : {true, false}) {
            xcb_button_press_event_t event{};
            event.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
            event.detail = 1;
            event.root = root();
            event.event = id;
            event.event_x = int16_t(at.x());
            event.event_y = int16_t(at.y());
            event.root_x = int16_t(onScreen.x());
            event.root_y = int16_t(onScreen.y());
            event.same_screen = 1;
            event.state = press ? 0 : XCB_BUTTON_MASK_1;
            xcb_send_event(connection_, 0, id,
                           press ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
                           reinterpret_cast<const char*>(&event));
        }
        xcb_flush(connection_);
    }

    // A press and release of the left button at a point of the screen, as
    // the engineer's mouse gives it: the window manager sees it first, and
    // acts on it as on a real click (it raises and focuses the window).
    void clickOnScreen(QPoint at) {
        const auto fake = [&](uint8_t type, uint8_t detail) {
            xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root(),
                                int16_t(at.x()), int16_t(at.y()), 0);
        };
        fake(XCB_MOTION_NOTIFY, 0);
        fake(XCB_BUTTON_PRESS, 1);
        fake(XCB_BUTTON_RELEASE, 1);
        // Carried out once the server has answered a request sent after them.
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    static constexpr uint32_t StateRemove = 0;
    static constexpr uint32_t StateAdd = 1;
    static constexpr uint32_t FromApplication = 1;
    static constexpr uint32_t IconicState = 3;

    xcb_window_t root() const {
        return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }

    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    void send(const QString& window, const char* type, std::initializer_list<uint32_t> data) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(window.toUInt(nullptr, 16));
        event.type = atom(type);
        std::copy(data.begin(), data.end(), event.data.data32);
        xcb_send_event(connection_, 0, root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
};

QString netWmState(const QString& id) {
    return x11Tool(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")});
}

// The framed windows from the bottom of the stack to its top, as the window
// manager stacks them.
QStringList stackingOrder() {
    const QString list =
        x11Tool(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    static const QRegularExpression idPattern(QStringLiteral("0x[0-9a-fA-F]+"));
    QStringList ids;
    for (auto it = idPattern.globalMatch(list); it.hasNext();)
        ids << it.next().captured();
    return ids;
}

// The menu that the process has dropped down, on the screen; null when none
// is shown. Menus stand outside the window manager's frames, on the root.
QRect popupOf(qint64 pid) {
    const QString tree =
        x11Tool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    static const QRegularExpression child(
        QStringLiteral("^\\s*(0x[0-9a-fA-F]+) "
                       ".*\\s(\\d+)x(\\d+)[+-]-?\\d+[+-]-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)\\s*$"),
        QRegularExpression::MultilineOption);
    for (auto it = child.globalMatch(tree); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString props =
            x11Tool(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), m.captured(1), QStringLiteral("_NET_WM_PID"),
                     QStringLiteral("_NET_WM_WINDOW_TYPE")});
        if (match(props, QStringLiteral("^_NET_WM_PID\\S* = (\\d+)")) != QString::number(pid) ||
            !props.contains(QLatin1String("MENU")))
            continue;
        const QString info =
            x11Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), m.captured(1)});
        if (info.contains(QLatin1String("IsViewable")))
            return {m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(),
                    m.captured(3).toInt()};
    }
    return {};
}

enum class Ask { Maximize, Minimize };

// Asks the window manager to maximise or minimise the window and waits
// until it has dealt with the request; whether the window then stands, or
// comes back, shown with the frame it had.
bool keepsItsFrame(qint64 pid, const ShownWindow& window, Ask ask) {
    WindowManagerRequests requests;
    if (!requests.valid())
        return false;
    if (ask == Ask::Maximize)
        requests.maximize(window.id);
    else
        requests.minimize(window.id);
    const auto skipsPager = [&] {
        return netWmState(window.id).contains(QLatin1String("SKIP_PAGER"));
    };
    const bool skipped = skipsPager();
    requests.markSkipPager(window.id, !skipped);
    (void)waitPolling([&] { return skipsPager() != skipped; }, UiDriverClient::Timeout);
    requests.markSkipPager(window.id, skipped);
    return waitPolling(
        [&] {
            const QString state = netWmState(window.id);
            if (state.contains(QLatin1String("MAXIMIZED")) ||
                state.contains(QLatin1String("HIDDEN")))
                return false;
            const QList<ShownWindow> now = windowsOf(pid);
            return std::any_of(now.begin(), now.end(), [&](const ShownWindow& w) {
                return w.id == window.id && w.frame == window.frame;
            });
        },
        10000);
}

} // namespace

Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(Ask)

class TestScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X screen with a window manager: run under screen_session.sh");
        QVERIFY(windir_.reset());
        QVERIFY(launcherDir_.isValid());
        // What run.sh writes, and nothing else: the launcher's list,
        // colctl.ini, whose folder sedge starts the manager from (that second
        // manager gives way to the running one, which answers), colmgr.ini
        // and adjust.ini, without which the setup programs only say that the
        // system is not installed.
        QVERIFY(writeSettings());

        StandIn::Options options;
        options.port = halvorn::link::StatusServicePort;
        standIn_ = std::make_unique<StandIn>(options);
        QVERIFY2(standIn_->start(), qPrintable(standIn_->errorString()));
    }

    void cleanupTestCase() {
        suite_.clear();
        launcher_.reset();
        bracken_.reset();
        standIn_.reset();
    }

    void programs_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<Place>("place");
        QTest::newRow("larkspur") << "larkspur" << Place::BottomRight;
        QTest::newRow("thistle32") << "thistle32" << Place::AtDesign;
        QTest::newRow("fescue32") << "fescue32" << Place::AtDesign;
        for (const char* program :
             {"madder32", "teasel32", "vetch32", "burdock32", "chicory32", "comfrey32"})
            QTest::newRow(program) << QString::fromLatin1(program) << Place::BottomRight;
        QTest::newRow("sainfoin32") << "sainfoin32" << Place::BottomRight;
        QTest::newRow("mallow32") << "mallow32" << Place::AtDesign;
        QTest::newRow("sorrel32") << "sorrel32" << Place::AtDesign;
        QTest::newRow("harrow") << "harrow" << Place::Anywhere;
        QTest::newRow("option") << "option" << Place::Anywhere;
        QTest::newRow("linden") << "linden" << Place::Anywhere;
        QTest::newRow("borage") << "borage" << Place::Anywhere;
        QTest::newRow("nettle32") << "nettle32" << Place::Anywhere;
        QTest::newRow("betony32") << "betony32" << Place::Anywhere;
        QTest::newRow("tansy32") << "tansy32" << Place::Anywhere;
        QTest::newRow("hyssop") << "hyssop" << Place::Anywhere;
        QTest::newRow("yarrow32") << "yarrow32" << Place::Anywhere;
    }
    void programs() {
        QFETCH(QString, program);
        QFETCH(Place, place);
        UiDriverClient client(program);
        client.process().setWorkingDirectory(launcherDir_.path());
        QVERIFY2(client.start(), qPrintable(client.errorString()));
        checkWindows(program, settledWindows(client.process().processId(), place, anyWindow),
                     place);
    }

    // Windows a program opens from its own, or shows in another of its modes:
    // `item` (a menu item or button; none for the program's first window) is
    // triggered in the program's first window, which stands at `first`. The
    // windows checked are those it opens, or the first window itself again.
    void openedWindows_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<Place>("first");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("opensWindow");
        QTest::addColumn<Place>("place");
        QTest::newRow("larkspur4_32")
            << "larkspur4_32" << Place::BottomRight << QString() << false << Place::BottomRight;
        // Step 7 has the calculator.
        QTest::newRow("larkspur4_32-step7")
            << "larkspur4_32" << Place::BottomRight << "STEP7" << false << Place::BottomRight;
        QTest::newRow("larkspur4_32-data")
            << "larkspur4_32" << Place::BottomRight << "DATA" << true << Place::Anywhere;
        QTest::newRow("thistle32-data")
            << "thistle32" << Place::AtDesign << "mnuToolData" << true << Place::AtDesign;
        QTest::newRow("fescue32-data")
            << "fescue32" << Place::AtDesign << "mnuToolData" << true << Place::AtDesign;
        QTest::newRow("sorrel32-data")
            << "sorrel32" << Place::AtDesign << "Data" << true << Place::AtDesign;
    }
    void openedWindows() {
        QFETCH(QString, program);
        QFETCH(Place, first);
        QFETCH(QString, item);
        QFETCH(bool, opensWindow);
        QFETCH(Place, place);
        UiDriverClient client(program);
        client.process().setWorkingDirectory(launcherDir_.path());
        QVERIFY2(client.start(), qPrintable(client.errorString()));
        const qint64 pid = client.process().processId();
        const QList<ShownWindow> main = settledWindows(pid, first, anyWindow);
        QCOMPARE(main.size(), 1);
        if (!item.isEmpty())
            QVERIFY(client.trigger(item));
        if (!opensWindow) {
            // Shown in its new mode once it has drawn it.
            QTest::qWait(500);
            checkWindows(QString::fromLatin1(QTest::currentDataTag()), main, place);
            return;
        }
        const QList<ShownWindow> opened = settledWindows(
            pid, place, [&](const ShownWindow& w) { return w.id != main.first().id; });
        checkWindows(QString::fromLatin1(QTest::currentDataTag()), opened, place);
        QCOMPARE(opened.size(), 1);
    }

    // No maximise button in the design: a maximise request leaves the window
    // as it was; nor a minimise where the design has no minimise button. A
    // window that has one minimises: the requests reach the window manager.
    void titleBarRequests_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<Place>("place");
        QTest::addColumn<Ask>("ask");
        QTest::addColumn<bool>("kept");
        for (const char* program :
             {"vetch32", "burdock32", "chicory32", "teasel32", "sainfoin32", "comfrey32"})
            QTest::addRow("%s maximise", program)
                << QString::fromLatin1(program) << Place::BottomRight << Ask::Maximize << true;
        for (const char* program : {"thistle32", "fescue32"})
            QTest::addRow("%s maximise", program)
                << QString::fromLatin1(program) << Place::Anywhere << Ask::Maximize << true;
        QTest::newRow("comfrey32 minimise")
            << "comfrey32" << Place::BottomRight << Ask::Minimize << true;
        QTest::newRow("vetch32 minimise")
            << "vetch32" << Place::BottomRight << Ask::Minimize << false;
    }
    void titleBarRequests() {
        QFETCH(QString, program);
        QFETCH(Place, place);
        QFETCH(Ask, ask);
        QFETCH(bool, kept);
        UiDriverClient client(program);
        client.process().setWorkingDirectory(launcherDir_.path());
        QVERIFY2(client.start(), qPrintable(client.errorString()));
        const qint64 pid = client.process().processId();
        const QList<ShownWindow> windows = settledWindows(pid, place, anyWindow);
        QVERIFY(!windows.isEmpty());
        for (const ShownWindow& window : windows) {
            if (kept)
                QVERIFY2(keepsItsFrame(pid, window, ask), qPrintable(describe(window)));
            else
                QVERIFY2(!keepsItsFrame(pid, window, ask) &&
                             netWmState(window.id).contains(QLatin1String("HIDDEN")),
                         qPrintable(describe(window)));
        }
    }

    // The window without a title bar: its Tool menu drops down under
    // "Tool", at the window's place on the screen.
    void sorrel32ToolMenu() {
        UiDriverClient sorrel(QStringLiteral("sorrel32"));
        QVERIFY2(sorrel.start(), qPrintable(sorrel.errorString()));
        const qint64 pid = sorrel.process().processId();
        const QList<ShownWindow> windows = settledWindows(pid, Place::Anywhere, anyWindow);
        QCOMPARE(windows.size(), 1);
        const ShownWindow& window = windows.first();
        WindowManagerRequests requests;
        QVERIFY(requests.valid());
        // "Tool" is the menu bar's first title, at its top left.
        requests.click(window.id, QPoint(12, 8));
        // The menu where it stays: the same place at two looks in a row.
        QRect popup;
        QVERIFY2(waitPolling(
                     [&] {
                         const QRect seen = popupOf(pid);
                         const bool still = !seen.isNull() && seen == popup;
                         popup = seen;
                         return still;
                     },
                     UiDriverClient::Timeout),
                 "the Tool menu did not drop down");
        const QString report = QStringLiteral("menu at %1,%2 under %3")
                                   .arg(popup.left())
                                   .arg(popup.top())
                                   .arg(describe(window));
        qInfo().noquote() << report;
        QVERIFY2(popup.left() >= window.frame.left() && popup.left() < window.frame.left() + 20 &&
                     popup.top() > window.frame.top() && popup.top() < window.frame.top() + 40,
                 qPrintable(report));
    }

    // The menu window at the top right; each panel, opened from it, at the
    // bottom right.
    void bracken32Menu() {
        bracken_ = std::make_unique<UiDriverClient>(QStringLiteral("bracken32"));
        QVERIFY2(bracken_->start(), qPrintable(bracken_->errorString()));
        const QList<ShownWindow> menu =
            settledWindows(bracken_->process().processId(), Place::TopRight, anyWindow);
        checkWindows(QStringLiteral("bracken32"), menu, Place::TopRight);
        QCOMPARE(menu.size(), 1);
        menuId_ = menu.first().id;
    }

    void bracken32Panels_data() {
        QTest::addColumn<QString>("item");
        for (const char* item : {"mnuT_OL", "mnuT_CL", "mnuT_Stigma", "mnuT_AFC", "mnuT_Gun",
                                 "mnuT_LC", "mnuT_Tone", "mnuT_Z", "mnuT_FShift"})
            QTest::newRow(item) << QString::fromLatin1(item);
    }
    void bracken32Panels() {
        QFETCH(QString, item);
        if (!bracken_ || bracken_->process().state() != QProcess::Running || menuId_.isEmpty())
            QSKIP("bracken32's menu window did not come up");
        const qint64 pid = bracken_->process().processId();
        const auto panel = [this](const ShownWindow& window) { return window.id != menuId_; };
        QVERIFY(bracken_->trigger(item));
        QCOMPARE(bracken_->isChecked(item), true);
        const QList<ShownWindow> panels = settledWindows(pid, Place::BottomRight, panel);
        // Closed again whatever the check finds, so that the next panel is
        // the only one.
        const auto closePanel = qScopeGuard([&] {
            if (bracken_->isChecked(item) == true)
                bracken_->trigger(item);
            (void)waitPolling([&] { return windowsOf(pid).size() == 1; }, UiDriverClient::Timeout);
        });
        checkWindows(QStringLiteral("bracken32-") + item.mid(5), panels, Place::BottomRight);
        QCOMPARE(panels.size(), 1);
    }

    // The workbench window, then each of its eight windows opened from it,
    // one at a time beside it.
    void wrenfold1Windows() {
        UiDriverClient wrenfold(QStringLiteral("wrenfold1"));
        QVERIFY2(wrenfold.start(), qPrintable(wrenfold.errorString()));
        const qint64 pid = wrenfold.process().processId();
        const QList<ShownWindow> main = settledWindows(pid, Place::Anywhere, anyWindow);
        checkWindows(QStringLiteral("wrenfold1"), main, Place::Anywhere);
        QCOMPARE(main.size(), 1);
        const auto mainId = main.first().id;
        for (const char* button : {"cmdCL", "cmdOL", "cmdGunA", "cmdAccv", "cmdZ", "cmdAutoAD",
                                   "cmdOLWD", "cmdOLAxis"}) {
            QVERIFY(wrenfold.trigger(QString::fromLatin1(button)));
            const QList<ShownWindow> opened = settledWindows(
                pid, Place::Anywhere, [&](const ShownWindow& w) { return w.id != mainId; });
            checkWindows(QStringLiteral("wrenfold1-") + QLatin1String(button + 3), opened,
                         Place::Anywhere);
            QCOMPARE(opened.size(), 1);
        }
    }

    // sedge's start window while the instrument is not ready yet; then the
    // image window at the top left, and the video settings opened from it.
    void sedgeWindows() {
        const QString checkInit = QStringLiteral("sem_CheckInit");
        // Starting (1) until the start window has been looked at.
        QVERIFY(standIn_->setResult(checkInit, 1));
        const auto ready = qScopeGuard([&] { standIn_->unset(checkInit); });
        UiDriverClient sedge(QStringLiteral("sedge"));
        QVERIFY2(sedge.start(), qPrintable(sedge.errorString()));
        const qint64 pid = sedge.process().processId();
        const QList<ShownWindow> start = settledWindows(pid, Place::Anywhere, anyWindow);
        checkWindows(QStringLiteral("sedge-start"), start, Place::Anywhere);
        QCOMPARE(start.size(), 1);
        // No minimise or maximise button.
        QVERIFY(keepsItsFrame(pid, start.first(), Ask::Maximize));
        QVERIFY(keepsItsFrame(pid, start.first(), Ask::Minimize));

        QVERIFY(standIn_->unset(checkInit));
        const QList<ShownWindow> image = settledWindows(
            pid, Place::TopLeft, [&](const ShownWindow& w) { return w.id != start.first().id; });
        checkWindows(QStringLiteral("sedge-image"), image, Place::TopLeft);
        QCOMPARE(image.size(), 1);
        QVERIFY(keepsItsFrame(pid, image.first(), Ask::Maximize));

        QVERIFY(sedge.trigger(QStringLiteral("mnuS_Video")));
        const QList<ShownWindow> video = settledWindows(
            pid, Place::AtDesign, [&](const ShownWindow& w) { return w.id != image.first().id; });
        checkWindows(QStringLiteral("sedge-video"), video, Place::AtDesign);
        QCOMPARE(video.size(), 1);
        // Minimised, it goes with the image window it belongs to, as a
        // window manager minimises a window's dialogs with it.
        QVERIFY(keepsItsFrame(pid, video.first(), Ask::Maximize));

        QVERIFY(sedge.close(QStringLiteral("frmImage")));
        QVERIFY(sedge.process().waitForFinished(UiDriverClient::Timeout));
    }

    // sedge's File > Open over sorrel32's window (both topmost): a click on
    // sorrel32 where it overlaps the dialog brings sorrel32 in front, and a
    // click on the dialog, on its title bar or inside it, brings the dialog
    // back over it, or the dialog's buttons stay hidden.
    void sedgeFileDialogComesBackInFront_data() {
        QTest::addColumn<QPoint>("at"); // on the dialog's frame, clear of sorrel32
        QTest::newRow("title bar") << QPoint(100, 8);
        // The left margin, beside the places list.
        QTest::newRow("inside") << QPoint(5, 250);
    }
    void sedgeFileDialogComesBackInFront() {
        QFETCH(QPoint, at);
        UiDriverClient sedge(QStringLiteral("sedge"));
        QVERIFY2(sedge.start(), qPrintable(sedge.errorString()));
        const qint64 sedgePid = sedge.process().processId();
        QCOMPARE(settledWindows(sedgePid, Place::TopLeft, titled("Image Adjust")).size(), 1);
        // Modal: the driver answers only once the dialog closes.
        (void)sedge.command(QStringLiteral("trigger mnuF_Open"), 0);
        const QList<ShownWindow> file =
            settledWindows(sedgePid, Place::TopLeft, titled("Open Image File"));
        QCOMPARE(file.size(), 1);
        const ShownWindow& dialog = file.first();
        WindowManagerRequests requests;
        QVERIFY(requests.valid());
        const auto closeDialog = qScopeGuard([&] {
            requests.close(dialog.id);
            (void)waitPolling([&] { return windowsOf(sedgePid).size() == 1; },
                              UiDriverClient::Timeout);
            sedge.close(QStringLiteral("frmImage"));
            (void)sedge.process().waitForFinished(UiDriverClient::Timeout);
        });

        UiDriverClient sorrel(QStringLiteral("sorrel32"));
        QVERIFY2(sorrel.start(), qPrintable(sorrel.errorString()));
        const QList<ShownWindow> valves =
            settledWindows(sorrel.process().processId(), Place::AtDesign, anyWindow);
        QCOMPARE(valves.size(), 1);
        const ShownWindow& other = valves.first();
        // On sorrel32's log box, where it lies over the dialog: nothing happens there.
        const QPoint onOther = other.frame.topLeft() + QPoint(100, 100);
        QVERIFY2(dialog.frame.contains(onOther),
                 qPrintable(describe(other) + QStringLiteral(" clear of ") + describe(dialog)));
        const QPoint onDialog = dialog.frame.topLeft() + at;
        QVERIFY(dialog.frame.contains(onDialog) && !other.frame.contains(onDialog));

        const QString shot =
            QStringLiteral("sedge-file-%1.png")
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        const auto above = [&](const ShownWindow& upper, const ShownWindow& lower) {
            const QStringList stack = stackingOrder();
            return stack.indexOf(upper.id) > stack.indexOf(lower.id);
        };
        requests.clickOnScreen(onOther);
        QVERIFY2(waitPolling([&] { return above(other, dialog); }, UiDriverClient::Timeout),
                 "a click on sorrel32 left it under the dialog");
        requests.clickOnScreen(onDialog);
        const bool inFront =
            waitPolling([&] { return above(dialog, other); }, UiDriverClient::Timeout);
        const QDir shots(QStringLiteral(SCREENSHOT_DIR));
        QVERIFY(shots.mkpath(QStringLiteral(".")));
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(shots.filePath(shot)));
        QVERIFY2(
            inFront,
            qPrintable(
                describe(dialog) + QStringLiteral(" under ") + describe(other) +
                QStringLiteral(" after a click at %1,%2; ").arg(onDialog.x()).arg(onDialog.y()) +
                stackingOrder().join(u' ')));
    }

    // The launcher with run.sh's list among the windows the engineer works
    // with at the same time: sedge's image window, its video settings and
    // its File > Open dialog, sorrel32's window and bracken32's menu. It
    // covers none of them, nor any window seen at its place before, and
    // every button is shown. One screenshot of the screen.
    void launcherClearOfTheSuitesWindows() {
        QList<std::pair<QString, ShownWindow>> others = windowsAtTheirPlaces();
        const auto one = [&](const QString& name, const QList<ShownWindow>& windows) {
            if (windows.size() != 1)
                return false;
            others.append({name, windows.first()});
            return true;
        };
        UiDriverClient sedge(QStringLiteral("sedge"));
        QVERIFY2(sedge.start(), qPrintable(sedge.errorString()));
        const qint64 sedgePid = sedge.process().processId();
        QVERIFY(one(QStringLiteral("sedge-image"),
                    settledWindows(sedgePid, Place::TopLeft, titled("Image Adjust"))));
        QVERIFY(sedge.trigger(QStringLiteral("mnuS_Video")));
        QVERIFY(one(QStringLiteral("sedge-video"),
                    settledWindows(sedgePid, Place::AtDesign, titled("Video Adjustments"))));
        // The file dialog is modal: the driver answers the command only once
        // it closes.
        (void)sedge.command(QStringLiteral("trigger mnuF_Open"), 0);
        const QList<ShownWindow> file =
            settledWindows(sedgePid, Place::TopLeft, titled("Open Image File"));
        checkWindows(QStringLiteral("sedge-file"), file, Place::TopLeft);
        QVERIFY(one(QStringLiteral("sedge-file"), file));

        UiDriverClient sorrel(QStringLiteral("sorrel32"));
        QVERIFY2(sorrel.start(), qPrintable(sorrel.errorString()));
        QVERIFY(one(QStringLiteral("sorrel32"),
                    settledWindows(sorrel.process().processId(), Place::AtDesign, anyWindow)));

        if (!bracken_ || bracken_->process().state() != QProcess::Running) {
            bracken_ = std::make_unique<UiDriverClient>(QStringLiteral("bracken32"));
            QVERIFY2(bracken_->start(), qPrintable(bracken_->errorString()));
        }
        QVERIFY(one(QStringLiteral("bracken32"),
                    settledWindows(bracken_->process().processId(), Place::TopRight, anyWindow)));

        UiDriverClient borage(QStringLiteral("borage"));
        borage.process().setWorkingDirectory(launcherDir_.path());
        QVERIFY2(borage.start(), qPrintable(borage.errorString()));
        const QList<ShownWindow> launcher =
            settledWindows(borage.process().processId(), Place::Anywhere, anyWindow);
        checkWindows(QStringLiteral("borage-suite"), launcher, Place::Anywhere);
        QCOMPARE(launcher.size(), 1);

        const QDir shots(QStringLiteral(SCREENSHOT_DIR));
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
            shots.filePath(QStringLiteral("launcher-with-the-suites-windows.png"))));
        QStringList covered;
        for (const auto& [name, window] : others)
            if (launcher.first().frame.intersects(window.frame))
                covered << name + QStringLiteral(": ") + describe(window);
        covered.removeDuplicates(); // the same window at the same place, seen twice
        QVERIFY2(covered.isEmpty(),
                 qPrintable(describe(launcher.first()) + QStringLiteral(" over ") +
                            covered.join(QStringLiteral("; "))));
        QSettings list(QDir(launcherDir_.path()).filePath(QStringLiteral("borage.ini")),
                       QSettings::IniFormat);
        const int count = list.value(QStringLiteral("System/Count")).toInt();
        QCOMPARE(count, 24);
        for (int i = 1; i <= count; ++i)
            QCOMPARE(borage.isVisible(QStringLiteral("Button%1").arg(i)), true);

        // The file dialog closed as its close button does, then the program.
        WindowManagerRequests requests;
        QVERIFY(requests.valid());
        requests.close(file.first().id);
        QVERIFY(
            waitPolling([&] { return windowsOf(sedgePid).size() == 2; }, UiDriverClient::Timeout));
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
            shots.filePath(QStringLiteral("launcher-with-sedges-video-settings.png"))));
        QVERIFY(sedge.close(QStringLiteral("frmImage")));
        QVERIFY(sedge.process().waitForFinished(UiDriverClient::Timeout));
    }

    // Windows the window manager places, opened from the launcher while the
    // suite's windows stand at their places: `steps` (driver commands; the
    // last may open a modal window and is not waited for) in `program` show
    // `count` windows, none of which lies under the launcher, overlapping it
    // and stacked below it. Without its settings file (`missing`) a setup
    // program only says so in a message box. One screenshot of the screen
    // each.
    void windowManagerPlacesClearOfTheLauncher_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("title"); // of a window among them, where it tells
        const QString none;
        // The setup programs' dialogs on the set-up run.sh writes.
        QTest::newRow("harrow") << "harrow" << QStringList() << 1 << none << "COM Port Setting";
        QTest::newRow("option") << "option" << QStringList() << 1 << none << "Option Setup";
        QTest::newRow("linden") << "linden" << QStringList() << 1 << none
                                << "Power supply frequency Setup2";
        // "System is not installed." under the program's name.
        QTest::newRow("harrow not installed") << "harrow" << QStringList() << 1 << "colmgr.ini"
                                              << "harrow";
        QTest::newRow("linden not installed") << "linden" << QStringList() << 1 << "adjust.ini"
                                              << "linden";
        QTest::newRow("wrenfold1") << "wrenfold1" << QStringList() << 1 << none << none;
        for (const char* button :
             {"cmdCL", "cmdOL", "cmdGunA", "cmdAccv", "cmdZ", "cmdAutoAD", "cmdOLWD", "cmdOLAxis"})
            QTest::addRow("wrenfold1-%s", button + 3)
                << "wrenfold1" << QStringList{QStringLiteral("trigger ") + QLatin1String(button)}
                << 2 << none << none;
        // A judge of a text that is no number: a message box of a topmost window.
        QTest::newRow("wrenfold1-Accv input error")
            << "wrenfold1"
            << QStringList{QStringLiteral("trigger cmdAccv"), QStringLiteral("enter Text2 x"),
                           QStringLiteral("trigger Command8")}
            << 3 << none << none;
        QTest::newRow("larkspur4_32-data")
            << "larkspur4_32" << QStringList{QStringLiteral("trigger DATA")} << 2 << none << none;
        for (const char* program : {"nettle32", "betony32", "tansy32", "hyssop", "yarrow32"})
            QTest::newRow(program)
                << QString::fromLatin1(program) << QStringList() << 1 << none << none;
    }
    void windowManagerPlacesClearOfTheLauncher() {
        QFETCH(QString, program);
        QFETCH(QStringList, steps);
        QFETCH(int, count);
        QFETCH(QString, missing);
        QFETCH(QString, title);
        if (!launcher_ || launcher_->process().state() != QProcess::Running)
            QVERIFY(openTheLauncherAmongTheSuite());
        const QList<ShownWindow> launcher =
            settledWindows(launcher_->process().processId(), Place::Anywhere, anyWindow);
        QCOMPARE(launcher.size(), 1);

        const QByteArray kept = missing.isEmpty() ? QByteArray() : windir_.read(missing);
        const auto restore = qScopeGuard([&] {
            if (!missing.isEmpty())
                QVERIFY(windir_.write(missing, kept));
        });
        if (!missing.isEmpty())
            QVERIFY(QFile::remove(windir_.filePath(missing)));

        UiDriverClient client(program);
        client.process().setWorkingDirectory(launcherDir_.path());
        QVERIFY2(client.start(), qPrintable(client.errorString()));
        const qint64 pid = client.process().processId();
        QVERIFY(waitPolling([&] { return !windowsOf(pid).isEmpty(); }, UiDriverClient::Timeout));
        for (qsizetype i = 0; i + 1 < steps.size(); ++i)
            QCOMPARE(client.command(steps[i]), QStringLiteral("ok"));
        if (!steps.isEmpty())
            (void)client.command(steps.last(), 0);
        QVERIFY(
            waitPolling([&] { return windowsOf(pid).size() == count; }, UiDriverClient::Timeout));
        const QList<ShownWindow> windows = settledWindows(pid, Place::Anywhere, anyWindow);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        checkWindows(name, windows, Place::Anywhere);
        QCOMPARE(windows.size(), count);
        if (!title.isEmpty()) {
            QStringList titles;
            for (const ShownWindow& window : windows)
                titles << window.title;
            QVERIFY2(titles.contains(title), qPrintable(titles.join(QStringLiteral(", "))));
        }
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(QStringLiteral(SCREENSHOT_DIR))
                .filePath(QStringLiteral("launcher-with-%1.png").arg(name))));

        const QStringList stack = stackingOrder();
        const ShownWindow& above = launcher.first();
        QStringList hidden;
        for (const ShownWindow& window : windows) {
            const bool overlaps = window.frame.intersects(above.frame);
            const bool below = stack.indexOf(window.id) < stack.indexOf(above.id);
            qInfo().noquote() << describe(window) << (overlaps ? "overlaps" : "clear of")
                              << "the launcher," << (below ? "below" : "above") << "it";
            if (overlaps && below)
                hidden << describe(window);
        }
        QVERIFY2(hidden.isEmpty(), qPrintable(describe(above) + QStringLiteral(" over ") +
                                              hidden.join(QStringLiteral("; "))));
    }

private:
    // run.sh's settings (scripts/write-settings.sh) for the built programs:
    // the launcher's list in a folder of the test's own, the installation's
    // files in the test's Windows directory.
    bool writeSettings() {
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(
            QStringLiteral("bash"),
            {QStringLiteral(HALVORN_SOURCE_DIR "/scripts/write-settings.sh"),
             QFileInfo(UiDriverClient::programPath(QStringLiteral("borage"))).absolutePath(),
             launcherDir_.path()});
        return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit &&
               script.exitCode() == 0;
    }

    // The launcher with run.sh's list, and the windows the engineer keeps
    // open beside it at their places, left open for the tests that follow:
    // the window manager places a new window among them.
    bool openTheLauncherAmongTheSuite() {
        suite_.clear();
        for (const char* name :
             {"sedge", "sorrel32", "bracken32", "thistle32", "mallow32", "larkspur", "borage"}) {
            if (QLatin1String(name) == QLatin1String("bracken32") && bracken_ &&
                bracken_->process().state() == QProcess::Running)
                continue;
            auto program = std::make_unique<UiDriverClient>(QString::fromLatin1(name));
            program->process().setWorkingDirectory(launcherDir_.path());
            if (!program->start())
                return false;
            (void)settledWindows(program->process().processId(), Place::AtDesign, anyWindow);
            if (QLatin1String(name) == QLatin1String("sedge") &&
                !program->trigger(QStringLiteral("mnuS_Video")))
                return false;
            if (QLatin1String(name) == QLatin1String("borage"))
                launcher_ = std::move(program);
            else
                suite_.push_back(std::move(program));
        }
        return true;
    }

    halvorn::test::ScratchWindowsDir windir_;
    QTemporaryDir launcherDir_;
    std::unique_ptr<StandIn> standIn_;
    std::unique_ptr<UiDriverClient> bracken_;
    std::unique_ptr<UiDriverClient> launcher_;
    std::vector<std::unique_ptr<UiDriverClient>> suite_;
    QString menuId_;
};

QTEST_MAIN(TestScreen)
#include "test_screen.moc"
