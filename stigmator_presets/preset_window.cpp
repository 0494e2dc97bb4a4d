/*
 * Runs the window in which an engineer adjusts X and Y on the instrument and stores them per
 * working distance and voltage; a PresetProfile supplies what differs between the programs.
 * Form_Load fills the table from the file and takes the first readings, after which SemProc keeps
 * voltage, distance, X and Y current from status events. Entries and arrows only send requests,
 * and the window follows the reports. Choosing a distance, changing the mode, and voltage or
 * distance events decide anew through CheckStore whether Store is enabled. cmdStore_Click carries
 * a Store through table, instrument and file.
 */
#include "stigmator_presets/preset_window.h"

#include "link/call_result.h"
#include "link/manager_messages.h"
#include "platform/beep.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/message_box.h"
#include "platform/number_text.h"
#include "platform/profile.h"
#include "platform/window_places.h"
#include "stigmator_presets/frm_data.h"
#include "stigmator_presets/preset_file.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace halvorn::stigmator_presets {

namespace {

// Design of the window: client area and place, in twips.
constexpr int ClientWidth = platform::places::Preset.width;
constexpr int ClientHeight = platform::places::Preset.height;
constexpr int DesignLeft = platform::places::Preset.left;
constexpr int DesignTop = platform::places::Preset.top;

// The first line of the table, and the distance between lines.
constexpr int FirstLine = 1920;
// Eight lines are the most that fit above the entry boxes at 4380: the eighth starts at 1920 + 7 *
// 300 = 4020 and its controls end at 4275.
constexpr int LineStep = 300;

// The largest value a box sends.
constexpr double MaxValue = 4095;

// Design colours (&H00BBGGRR&).
constexpr uint32_t Green = 0x0000FF00;
constexpr uint32_t White = 0x00FFFFFF;
constexpr uint32_t Black = 0x00000000;

const platform::Look Reading{.foreColor = Green,
                             .backColor = Black,
                             .border = true,
                             .bold = true,
                             .alignment = Qt::AlignCenter};
const platform::Look CellValue{.foreColor = White,
                               .backColor = Black,
                               .border = true,
                               .alignment = Qt::AlignRight | Qt::AlignVCenter};
const platform::Look Heading{.bold = true};
const platform::Look Entry{.foreColor = Green, .backColor = Black};

// The voltage as lblAccv shows it: "30.0kV", "0.5kV", "1.5kV", "0kV".
QString accvText(int32_t volts) {
    if (volts == 0)
        return QStringLiteral("0kV");
    // The 'g' format drops trailing zeros, so 500 gives "0.5" and 29999 gives "29.999". Whole
    // kilovolts would lose their ".0" here and are left to the last line.
    if (volts < 1000 || volts % 1000 != 0)
        return QString::number(volts / 1000.0, 'g', 15) + QStringLiteral("kV");
    return QString::number(volts / 1000) + QStringLiteral(".0kV");
}

// A working distance in tenths of a millimetre as lblWD shows it: "15.3mm", "8.0mm".
QString wdText(int32_t tenths) {
    return QString::number(tenths / 10.0, 'f', 1) + QStringLiteral("mm");
}

QAction* menuItem(QMenu* menu, const char* name, const char* caption) {
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QMenu* menu(QMenuBar* bar, const char* name, const char* caption) {
    QMenu* m = bar->addMenu(QString::fromLatin1(caption));
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

// A button whose caption wraps at its blanks onto a second line, as the
// design's buttons do: " STIGMA     reset" stands on two lines.
class WrappingButton final : public QPushButton {
public:
    explicit WrappingButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
        // Tells whoever measures the text that it wraps within the button.
        setProperty("wordWrap", true);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The style draws the button without its caption, because the button control would not
        // wrap it; the caption is then drawn on top, wrapped within the contents rectangle.
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(),
                             caption, QPalette::ButtonText);
    }
};

// indexed("optWd", 3) gives "optWd(3)".
QString indexed(const char* name, size_t index) {
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index);
}

} // namespace

// The preset table gets its size here, 7 * 8 = 56 cells for thistle32 and 3 * 3 = 9 for fescue32;
// InitData only refills it. The body builds and connects, and leaves the instrument and the file
// to Form_Load. connectHandlers comes last because it uses the menu items and controls made before
// it.
PresetWindow::PresetWindow(const PresetProfile& profile, const link::WindowServices& services)
    : Winsock1(services.messageBox, *this, services.status), profile_(profile),
      colctl_(services.colctl), beep_(services.beep), messageBox_(services.messageBox),
      windowMessages_(services.windowMessages), settings_(services.profile),
      preset_(profile.wds.size() * profile.voltages.size()),
      wdGroup_(new platform::OptionGroup(platform::SelectRun::OnChange, this)),
      accvGroup_(new platform::OptionGroup(platform::SelectRun::OnChange, this)) {
    QWidget* client = platform::setUpFixedWindow(*this, profile_.windowName,
                                                 QString::fromLatin1(profile_.caption), ClientWidth,
                                                 ClientHeight);
    Winsock1.setObjectName(QStringLiteral("Winsock1"));
    buildMenus();
    buildControls(*client);
    connectHandlers();
}

PresetWindow::~PresetWindow() {
    // The data window has no parent that would delete it. After closeEvent it may still exist,
    // since Qt defers the deletion of a closed window; deleting null does nothing.
    delete data_.data();
}

void PresetWindow::buildMenus() {
    // Without this menu mnuModeMode1 has to stay null, because connectHandlers tests it. setMode
    // uses both items untested, so it may be reached only from the menu.
    if (profile_.modeMenu) {
        QMenu* mode = menu(menuBar(), "mnuMode", "Mode");
        mnuModeMode1 = menuItem(mode, "mnuModeMode1", "Mode1");
        mnuModeMode1->setCheckable(true);
        mnuModeMode1->setChecked(true);
        mnuModeMode2 = menuItem(mode, "mnuModeMode2", "Mode2");
        mnuModeMode2->setCheckable(true);
    }
    QMenu* tool = menu(menuBar(), "mnuTool", "Tool");
    mnuToolData = menuItem(tool, "mnuToolData", "Data");
}

void PresetWindow::buildControls(QWidget& client) {
    platform::FormBuilder form(client);

    // The index pairs a button with its profile row; connectHandlers uses the same index to find
    // the button's action.
    for (size_t i = 0; i < topButtons.size(); ++i) {
        const TopButton& b = profile_.buttons[i];
        topButtons[i] = form.add(new WrappingButton(QString::fromLatin1(b.caption), &client),
                                 b.name, {b.left, 60, 795, 435});
    }

    // The readings are wider than drawn, into the free space to their right,
    // so that "29.999kV" and "100.0mm" fit in the suite font; "Accv " ends
    // where its reading begins.
    Label2 = form.label("Label2", QStringLiteral("Accv "), {120, 540, 420, 255}, Heading);
    lblAccv = form.label("lblAccv", QString(), {540, 540, 1005, 255}, Reading);
    Label1 = form.label("Label1", QStringLiteral("WD"), {1560, 540, 300, 255}, Heading);
    lblWD = form.label("lblWD", QString(), {1860, 540, 840, 255}, Reading);

    fraWd = form.frame("fraWd", QStringLiteral("WD"), {60, 840, 2595, 795});
    // The options need a builder of their own, because their left and top count from the frame and
    // not from the client area.
    platform::FormBuilder inFrame = form.inside(*fraWd);
    for (size_t w = 0; w < profile_.wds.size(); ++w) {
        const WdRow& row = profile_.wds[w];
        const QString name = indexed("optWd", w);
        QRadioButton* option = inFrame.option(qPrintable(name), QString::fromLatin1(row.caption),
                                              {row.left, row.top, 555, 255});
        // An option's position in optWd equals its row in the profile; Form_Load and setMode rely
        // on that, and the handler captures the row by value so that each option keeps its own.
        optWd.push_back(option);
        wdGroup_->add(option, [this, w] { optWd_Click(int(w)); });
    }

    // The headings end where the first line begins.
    lblStigX = form.label("lblStigX", QString::fromLatin1(profile_.xHeading),
                          {profile_.xHeadingLeft, 1680, 855, FirstLine - 1680}, Heading);
    lblStigY = form.label("lblStigY", QString::fromLatin1(profile_.yHeading),
                          {profile_.yHeadingLeft, 1680, 855, FirstLine - 1680}, Heading);

    for (size_t k = 0; k < profile_.voltages.size(); ++k) {
        const VoltageRow& row = profile_.voltages[k];
        const int top = FirstLine + LineStep * int(k);
        // Up to the X label, so that "1.0kV" fits beside its button.
        QRadioButton* option = form.option(qPrintable(indexed("optAccv", k)),
                                           QString::fromLatin1(row.caption), {0, top, 720, 255});
        optAccv.push_back(option);
        accvGroup_->add(option, [this, k] { optAccv_Click(int(k)); });
        // "Label3" is only a placeholder until DisplayData writes the values.
        lblX.push_back(form.label(qPrintable(indexed("lblX", k)), QStringLiteral("Label3"),
                                  {720, top, 675, 255}, CellValue));
        lblY.push_back(form.label(qPrintable(indexed("lblY", k)), QStringLiteral("Label3"),
                                  {1680, top, 675, 255}, CellValue));
        QCheckBox* stored =
            form.checkBox(qPrintable(indexed("chkStore", k)), QString(), {2400, top, 255, 255});
        // The box is an indicator and takes no clicks; DisplayCheck sets it from the table's
        // Stored flags.
        stored->setEnabled(false);
        chkStore.push_back(stored);
    }

    txtX = form.textBox("txtX", {720, 4380, 555, 315}, Entry);
    UpDown1 = form.upDown("UpDown1", {1320, 4380, 240, 300});
    txtY = form.textBox("txtY", {1680, 4380, 555, 315}, Entry);
    UpDown2 = form.upDown("UpDown2", {2280, 4380, 240, 300});
    for (QLineEdit* box : {txtX, txtY}) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setMaxLength(5);
        box->setText(QStringLiteral("0"));
    }

    cmdStore = form.button("cmdStore", QStringLiteral("Store"), {1800, 4800, 855, 375});
}

void PresetWindow::connectHandlers() {
    for (size_t i = 0; i < topButtons.size(); ++i)
        connect(topButtons[i], &QPushButton::clicked, this,
                [this, action = profile_.buttons[i].action] { topButton_Click(action); });
    // The handler takes its key by reference and so needs a variable; 13, the carriage return, is
    // the one key it acts on.
    connect(txtX, &QLineEdit::returnPressed, this, [this] {
        int16_t key = 13;
        txtX_KeyPress(key);
    });
    connect(txtY, &QLineEdit::returnPressed, this, [this] {
        int16_t key = 13;
        txtY_KeyPress(key);
    });
    connect(UpDown1, &platform::UpDown::changed, this, &PresetWindow::UpDown1_Change);
    connect(UpDown2, &platform::UpDown::changed, this, &PresetWindow::UpDown2_Change);
    connect(cmdStore, &QPushButton::clicked, this, &PresetWindow::cmdStore_Click);
    if (mnuModeMode1) {
        connect(mnuModeMode1, &QAction::triggered, this, &PresetWindow::mnuModeMode1_Click);
        connect(mnuModeMode2, &QAction::triggered, this, &PresetWindow::mnuModeMode2_Click);
    }
    connect(mnuToolData, &QAction::triggered, this, &PresetWindow::mnuToolData_Click);
}

// ---------------------------------------------------------------------------
// Start and end

void PresetWindow::Form_Load() {
    // The window keeps the place of its design.
    platform::placeAtDesign(*this, DesignLeft, DesignTop);

    // Without a handle hWndMgr keeps its value; cmdOLWobb_Click answers a 0 there with a beep.
    if (const auto handle = colctl_.sem_GetManagerHandle())
        hWndMgr = static_cast<int16_t>(*handle);
    Winsock1.connectToService();
    // InitData must run first, or it would wipe the values just read. ReadIniData sets only X and
    // Y, so presets from the file count as not stored.
    InitData();
    ReadIniData();

    intWdIndex = 0;
    // Filled directly, so that the labels show the first distance without waiting for a click.
    DisplayData(0);
    wdGroup_->select(0);

    // CheckAccv looks up intAccv in the voltage table, so the voltage is read first.
    link::keepOnFailure(intAccv, colctl_.sem_GetAccv());
    CheckAccv();

    // The profile holds pointers to Colctl members, so the same two lines read the stigmator in
    // thistle32 and the AFC alignment in fescue32.
    link::keepOnFailure(intCurX, (colctl_.*profile_.library.getX)());
    link::keepOnFailure(intCurY, (colctl_.*profile_.library.getY)());
    txtX->setText(QString::number(intCurX));
    txtY->setText(QString::number(intCurY));

    // Mode1 at every start; the options that cannot be clicked are disabled.
    intMode = 0;
    // Mode2Only options start disabled like the Never ones, to match intMode 0; setMode enables
    // them later. thistle32 starts with 6, 15, 20 and 48 mm clickable, fescue32 with 6 and 20 mm.
    for (size_t w = 0; w < profile_.wds.size(); ++w)
        optWd[w]->setEnabled(profile_.wds[w].selectable == WdSelectable::Always);
    for (size_t k = 0; k < profile_.voltages.size(); ++k)
        optAccv[k]->setEnabled(profile_.voltages[k].clickable);
}

void PresetWindow::closeEvent(QCloseEvent* event) {
    // The program ends with its window, the data window with it; the
    // instrument is told nothing.
    closed_ = true;
    // The data window may never have been opened, or may have been closed already.
    if (data_)
        data_->close();
    event->accept();
}

// ---------------------------------------------------------------------------
// The table

void PresetWindow::InitData() {
    // The voltage and working-distance tables are the profile's; the preset
    // table starts empty, every cell not stored.
    std::fill(preset_.begin(), preset_.end(), PresetCell{});
}

// Cells lie distance by distance: thistle32's 15 mm (row 2) at 5 kV (row 5) is element 2 * 8 + 5 =
// 21. at() throws beyond the end of the table, but a voltage index that is too large can still
// land in the next distance, so callers must pass valid indices.
PresetWindow::PresetCell& PresetWindow::intPreset(int wd, int voltage) {
    return preset_.at(size_t(wd) * profile_.voltages.size() + size_t(voltage));
}

void PresetWindow::ReadIniData() {
    const platform::ProfileReader file(settings_, QString::fromLatin1(profile_.file));
    for (size_t w = 0; w < profile_.wds.size(); ++w)
        for (size_t k = 0; k < profile_.voltages.size(); ++k) {
            const Cell cell{int(w), int(k)};
            PresetCell& p = intPreset(cell.wd, cell.voltage);
            // X and Y are read independently, so a missing Y key gives 2048 for Y and leaves X as
            // the file has it.
            p.X = readPresetValue(file, profile_, cell, Axis::X);
            p.Y = readPresetValue(file, profile_, cell, Axis::Y);
        }
}

// intWdMode is a row of the working-distance table, not Mode1 or Mode2. Line k of the window shows
// voltage row k.
void PresetWindow::DisplayData(int16_t intWdMode) {
    for (size_t k = 0; k < profile_.voltages.size(); ++k) {
        const PresetCell& p = intPreset(intWdMode, int(k));
        lblX[k]->setText(QString::number(p.X));
        lblY[k]->setText(QString::number(p.Y));
    }
}

// A check means that recordCell has set the cell since the start, by a Store or by interpolation;
// values that were only read from the file show none.
void PresetWindow::DisplayCheck(int16_t intWdMode) {
    for (size_t k = 0; k < profile_.voltages.size(); ++k)
        chkStore[k]->setChecked(intPreset(intWdMode, int(k)).Stored == 1);
}

// ---------------------------------------------------------------------------
// The Store rule

void PresetWindow::CheckAccv() {
    // Only an exact match selects a line: 5000 V selects thistle32's row 5, while 5001 V clears
    // the selection and leaves intAccvIndex at its last value. After a voltage event CheckStore
    // then disables Store, so that old index is not stored into.
    for (size_t k = 0; k < profile_.voltages.size(); ++k)
        if (profile_.voltages[k].volts == intAccv) {
            intAccvIndex = int16_t(k);
            accvGroup_->select(int(k));
            return;
        }
    accvGroup_->clear();
}

// The instrument's voltage must equal a table row before CheckZsensor decides the rest. The
// clickable flag is not asked, so fescue32 can store at 5 kV once the instrument reports that
// voltage.
void PresetWindow::CheckStore() {
    for (const VoltageRow& row : profile_.voltages)
        if (row.volts == intAccv) {
            CheckZsensor();
            return;
        }
    cmdStore->setEnabled(false);
}

void PresetWindow::CheckZsensor() {
    const WdRow& row = profile_.wds[size_t(intWdIndex)];
    // The ranges may overlap: a measured 7 mm lies in thistle32's 6 mm range (4 to 8) and in its 8
    // mm range (6 to 10), so the selected option decides which cell a Store fills.
    const bool inWindow = intWdMeasured >= row.storeMin && intWdMeasured <= row.storeMax;
    // In Mode1 the Mode2Only rows are computed from their neighbours and must not be stored by
    // hand. With 8 mm selected and 9 mm measured, Store is enabled in Mode2 only.
    const bool adjusted = row.selectable != WdSelectable::Mode2Only || intMode == 1;
    cmdStore->setEnabled(inWindow && adjusted);
}

// ---------------------------------------------------------------------------
// Status events

void PresetWindow::SemProc(int32_t& lval, int16_t& ival) {
    // A status event that still arrives after closeEvent must change nothing.
    if (closed_)
        return;
    // An if chain and not a switch, because eventX and eventY come from the profile and are no
    // constants.
    if (ival == link::EV_ACCV) {
        // Set before the two checks, which both read it.
        intAccv = lval;
        CheckAccv();
        CheckStore();
        lblAccv->setText(accvText(lval));
    } else if (ival == link::EV_WD) {
        // The event counts tenths of a millimetre, the store ranges whole ones. 153 becomes 15; a
        // half goes to the even neighbour, so 125 becomes 12 and misses the 15 mm range of 13 to
        // 17, while the label shows "12.5mm".
        intWdMeasured = int32_t(platform::roundHalfEven(lval / 10.0));
        CheckStore();
        lblWD->setText(wdText(lval));
    } else if (ival == profile_.eventX) {
        // intCurX and intCurY are what a Store records, not the text of the boxes. A report also
        // replaces whatever is being typed in the box.
        intCurX = static_cast<int16_t>(lval);
        txtX->setText(QString::number(lval));
    } else if (ival == profile_.eventY) {
        intCurY = static_cast<int16_t>(lval);
        txtY->setText(QString::number(lval));
    } else if (ival == link::EV_ZSENSOR) {
        // Unlike EV_WD, this value is not divided by ten; it is compared with the store ranges as
        // it comes.
        intWdMeasured = lval;
        lblWD->setText(QString::number(lval));
        CheckStore();
    }
}

// ---------------------------------------------------------------------------
// Selections

void PresetWindow::optWd_Click(int index) {
    // Set before CheckStore, which looks up the store range of the selected row through
    // CheckZsensor.
    intWdIndex = int16_t(index);
    DisplayData(intWdIndex);
    DisplayCheck(intWdIndex);
    CheckStore();
}

void PresetWindow::optAccv_Click(int index) {
    intAccvIndex = int16_t(index);
    // The window follows when the instrument reports the new voltage.
    colctl_.sem_SetAccvAbs(profile_.voltages[size_t(index)].volts);
}

void PresetWindow::mnuModeMode1_Click() {
    setMode(0);
}

void PresetWindow::mnuModeMode2_Click() {
    setMode(1);
}

void PresetWindow::setMode(int16_t mode) {
    // Both marks are set explicitly, because a click toggles a checkable action: choosing the mode
    // that is already active would otherwise remove its mark.
    mnuModeMode1->setChecked(mode == 0);
    mnuModeMode2->setChecked(mode == 1);
    intMode = mode;
    for (size_t w = 0; w < profile_.wds.size(); ++w)
        if (profile_.wds[w].selectable == WdSelectable::Mode2Only)
            optWd[w]->setEnabled(mode == 1);
    // A Mode2Only option that was selected stays selected when Mode1 disables it. This check then
    // disables Store for it.
    CheckStore();
}

frmData* PresetWindow::dataWindow() const {
    return data_;
}

void PresetWindow::mnuToolData_Click() {
    // An open data window is only shown and raised, and its values stay until Refresh. A new one
    // reads the file in Form_Load before it appears. data_ has to become null when the window
    // deletes itself after a close, or the next click would use a dead object.
    if (!data_) {
        data_ = new frmData(profile_, settings_);
        data_->Form_Load();
    }
    data_->show();
    data_->raise();
}

// ---------------------------------------------------------------------------
// Entry

void PresetWindow::txtX_KeyPress(int16_t& KeyAscii) {
    if (KeyAscii == 13)
        sendTyped(txtX, profile_.library.setXAbs);
}

void PresetWindow::txtY_KeyPress(int16_t& KeyAscii) {
    if (KeyAscii == 13)
        sendTyped(txtY, profile_.library.setYAbs);
}

void PresetWindow::sendTyped(QLineEdit* box, Setter set) {
    // The box is corrected first and read again below, so the value sent comes from the text
    // shown: "5000" turns into "4095" and "-3" into "0" before anything is sent.
    const double typed = platform::leadingNumber(box->text());
    if (typed >= MaxValue)
        box->setText(QStringLiteral("4095"));
    else if (typed <= 0)
        box->setText(QStringLiteral("0"));
    // The window's X and Y follow when the instrument reports them.
    const std::optional<int16_t> value = platform::toInt16(platform::leadingNumber(box->text()));
    // A text that gives no 16-bit value is not sent, because the test stops before the call; the
    // beep covers both that and an unsuccessful call.
    if (!value || !link::isExactlyOne((colctl_.*set)(*value)))
        beep_.beep();
}

void PresetWindow::UpDown1_Change() {
    step(UpDown1, profile_.library.stepX);
}

void PresetWindow::UpDown2_Change() {
    step(UpDown2, profile_.library.stepY);
}

void PresetWindow::step(const platform::UpDown* spin, Setter set) {
    // A value of 1 steps up and any other steps down. The step is relative, and the box is left
    // alone until SemProc receives the new value.
    if (!link::isDone((colctl_.*set)(spin->value() == 1 ? 1 : -1)))
        beep_.beep();
}

// ---------------------------------------------------------------------------
// Store

void PresetWindow::cmdStore_Click() {
    // Stays true unless a batch fails. A Store can write two batches, so the flag collects the
    // result for a single message at the end.
    written_ = true;
    const Cell cell{intWdIndex, intAccvIndex};
    // Takes the values last reported by the instrument; a number typed but not yet sent is not
    // stored.
    recordCell(cell, intCurX, intCurY);
    DisplayData(intWdIndex);
    DisplayCheck(intWdIndex);
    // Must come before afterStore: the instrument stores its present X and Y, and the
    // interpolation there moves them.
    presetCell(cell);
    afterStore();
    // Writes what is still queued. A thistle32 Store at 20 mm in Mode1 has three cells here, 20,
    // 30 and 38 mm, which makes six keys.
    writeCells();
    // The instrument has the presets; a file that was not written would lose
    // them at the next start without a word.
    if (!written_)
        messageBox_.show(QStringLiteral("The presets could not be written to %1.")
                             .arg(QString::fromLatin1(profile_.file)),
                         windowTitle(), platform::MessageBox::OkOnly,
                         platform::MessageBox::Exclamation);
}

// Keeps table and file in step by giving both the same values; the file itself changes only at the
// next writeCells.
void PresetWindow::recordCell(Cell cell, int16_t x, int16_t y) {
    PresetCell& p = intPreset(cell.wd, cell.voltage);
    p.X = x;
    p.Y = y;
    p.Stored = 1;
    writeCell(cell, x, y);
}

// Only queues the cell's two keys, without touching the table, which is why the copies of fescue32
// call it directly.
void PresetWindow::writeCell(Cell cell, int16_t x, int16_t y) {
    addPresetCell(unwritten_, profile_, cell, x, y);
}

void PresetWindow::writeCells() {
    if (!settings_.writeStrings(QString::fromLatin1(profile_.file), unwritten_))
        written_ = false;
    // Cleared after a failure too, so the next Store does not repeat the lost writes; written_ is
    // what carries the failure to cmdStore_Click.
    unwritten_.clear();
}

void PresetWindow::presetCell(Cell cell) {
    // The position is set first because the preset call takes no cell of its own. thistle32's cell
    // {2, 5} sends 15 mm and 5000 V.
    const PresetLibrary& lib = profile_.library;
    // Results are not looked at: a refused preset leaves the instrument's old
    // one while the table and the file hold the new value.
    (colctl_.*lib.setPosition)(static_cast<uint8_t>(profile_.wds[size_t(cell.wd)].mm),
                               profile_.voltages[size_t(cell.voltage)].volts);
    (colctl_.*lib.preset)();
}

void PresetWindow::afterStore() {
    switch (profile_.afterStore) {
    case AfterStore::Interpolate:
        // The mode is switched around CalcData and not inside it, so its early return in Mode2
        // cannot skip the switch back to 1.
        colctl_.sem_SetAbsCommMode(0);
        CalcData();
        colctl_.sem_SetAbsCommMode(1);
        break;
    case AfterStore::CopyAndLoad:
        // An empty copySource equals no cell, so a profile without one never copies. In fescue32
        // only a Store at 20 mm and 30 kV goes on; any other leaves just its own cell for
        // cmdStore_Click to write.
        if (profile_.copySource != Cell{intWdIndex, intAccvIndex})
            break;
        // Only the file takes the copies; the window's table keeps its values.
        for (const Cell& target : profile_.copyTargets)
            writeCell(target, intCurX, intCurY);
        // This batch also holds the source cell queued by recordCell: with seven targets, 8 * 2 =
        // 16 keys reach the file before the load.
        writeCells(); // the instrument reads the file
        (colctl_.*profile_.library.loadFile)();
        break;
    }
}

void PresetWindow::CalcData() {
    // In Mode2 the engineer adjusts these distances directly, and computing them would overwrite
    // those presets.
    if (profile_.interpolated.empty() || intMode == 1)
        return;
    const PresetLibrary& lib = profile_.library;
    // The loop sends other values to the instrument, and its reports overwrite intCurX and intCurY
    // in SemProc; the copies keep the pair to return to.
    const int16_t savedX = intCurX;
    const int16_t savedY = intCurY;
    const int r = intAccvIndex;
    for (const InterpolatedSpan& span : profile_.interpolated) {
        // Either end may have been stored. In Mode1 thistle32 can store rows 0, 2, 3 and 6, and
        // each bounds exactly one span, so one span is computed per Store.
        if (intWdIndex != span.low && intWdIndex != span.high)
            continue;
        // The end just stored is already in the table through recordCell. The other may still hold
        // the file's value, or 2048 where the file had none.
        const PresetCell low = intPreset(span.low, r);
        const PresetCell high = intPreset(span.high, r);
        for (int i = 0; i < span.rowCount; ++i) {
            const Cell cell{span.rows[size_t(i)], r};
            // With X 1000 at 20 mm and 1100 at 48 mm in 3 parts, 30 mm gets 1033 (from 1033.33)
            // and 38 mm gets 1067 (from 1066.67).
            const int16_t x = interpolate(low.X, high.X, i + 1, span.parts);
            const int16_t y = interpolate(low.Y, high.Y, i + 1, span.parts);
            // presetCell would not do here, because the instrument stores its present X and Y:
            // both must be moved to the computed values before the preset call.
            recordCell(cell, x, y);
            (colctl_.*lib.setPosition)(static_cast<uint8_t>(profile_.wds[size_t(cell.wd)].mm),
                                       profile_.voltages[size_t(r)].volts);
            (colctl_.*lib.setXAbs)(x);
            (colctl_.*lib.setYAbs)(y);
            (colctl_.*lib.preset)();
        }
    }
    // Back to the values with which the engineer stored.
    (colctl_.*lib.setXAbs)(savedX);
    (colctl_.*lib.setYAbs)(savedY);
}

// ---------------------------------------------------------------------------
// Buttons

void PresetWindow::topButton_Click(TopAction action) {
    // Chosen by action and not by button position, because the order differs: OL WOBB is the first
    // button in thistle32 and the second in fescue32.
    switch (action) {
    case TopAction::OLWobb:
        cmdOLWobb_Click();
        break;
    case TopAction::OLReset:
        cmdOLReset_Click();
        break;
    case TopAction::StigmaReset:
        cmdStigReset_Click();
        break;
    case TopAction::AfcWobb:
        cmdAfcWobb_Click();
        break;
    }
}

void PresetWindow::cmdOLWobb_Click() {
    // Switched through the manager's window, never with the library's setter.
    const std::optional<int16_t> running = colctl_.sem_GetOLWobb();
    // Without a reading the switch cannot know which way to go; without a
    // manager handle there is no window to send to.
    if (!running || hWndMgr == 0) {
        beep_.beep();
        return;
    }
    // Sends the opposite of the present state: 0 while the wobble runs, 1 while it does not.
    const std::optional<int32_t> result = windowMessages_.send(
        hWndMgr, link::WM_COLMGR_OLWOBB, link::OLWobbFunction, *running != 0 ? 0 : 1);
    // No answer and an answer of 0 both count as failure.
    if (!result || *result == 0)
        beep_.beep();
}

void PresetWindow::cmdAfcWobb_Click() {
    // Needs no manager handle, since the library's own setter switches this one. If the state
    // cannot be read, nothing is sent and only the beep is heard.
    const std::optional<int16_t> running = colctl_.sem_GetAfcWobb();
    if (!running || !link::isDone(colctl_.sem_SetAfcWobb(*running != 0 ? 0 : 1)))
        beep_.beep();
}

void PresetWindow::cmdOLReset_Click() {
    if (!link::isDone(colctl_.sem_OLCLReset()))
        beep_.beep();
}

void PresetWindow::cmdStigReset_Click() {
    // The window's X and Y are not touched here; they change only when SemProc receives new
    // values.
    if (!link::isDone(colctl_.sem_ResetStigma()))
        beep_.beep();
}

// ---------------------------------------------------------------------------

frmStig::frmStig(const link::WindowServices& services) : PresetWindow(stigmaProfile(), services) {}

// Both window classes add nothing here but their profile. The profiles are static objects, so the
// reference that frmData keeps stays valid as long as the window exists.
frmAfc::frmAfc(const link::WindowServices& services) : PresetWindow(afcProfile(), services) {}

} // namespace halvorn::stigmator_presets
