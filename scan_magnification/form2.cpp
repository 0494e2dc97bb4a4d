/*
 * Shows the gain and offset of the horizontal and vertical scan as read from the instrument, and
 * sends back what the user types or steps. AdjMode decides what is on screen: 0 shows two fixed
 * panels for the x10 range, 1 and 2 show a table of the four ranges for one circuit each. Click
 * handlers send commands through colctl_, while SemProc takes in the changes the instrument
 * reports. The handlers share AdjMode, MagRange and ScanSpeedIndex, so these are set before the
 * reads that use them; applyPanelRule then decides which boxes are enabled.
 */
#include "form2.h"

#include "adjustment.h"
#include "link/call_result.h"
#include "link/colctl.h"
#include "link/event_code.h"
#include "platform/beep.h"
#include "platform/form_builder.h"
#include "platform/number_text.h"
#include "platform/placement.h"
#include "platform/window_places.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace halvorn::larkspur {

namespace {

// Design colours (&H00BBGGRR&).
constexpr uint32_t LightGreen = 0x0080FF80;
constexpr uint32_t LightCyan = 0x00FFFF80;
// Blue is the high byte here: 0x00800000 is blue 128 without green or red, and 0x00FFFF80 above is
// blue 255, green 255, red 128.
constexpr uint32_t DarkBlue = 0x00800000;
constexpr uint32_t Black = 0x00000000;

// The list entry and the comparison in scanAtPhoto2 share this text, so the two cannot drift
// apart.
const QString Photo2Text = QStringLiteral("Photo2");

// The orders in which the window reads the four quantities.
constexpr std::array<Quantity, 4> HorFirst = {Quantity::HorGain, Quantity::HorOffset,
                                              Quantity::VertGain, Quantity::VertOffset};
constexpr std::array<Quantity, 4> VertFirst = {Quantity::VertGain, Quantity::VertOffset,
                                               Quantity::HorGain, Quantity::HorOffset};

// The looks of the window's controls.
const platform::Look OuterFrame{.foreColor = DarkBlue};
const platform::Look Value{.foreColor = LightGreen, .backColor = Black};
const platform::Look RangeValue{.foreColor = LightCyan, .backColor = Black, .border = true};

// The selected option and range heading show dark blue, the others black.
void setForeColour(QWidget* widget, uint32_t colour) {
    platform::applyLook(*widget, {.foreColor = colour});
}

// The parameters are references to pointers, so the window's named members themselves are set and
// point to the same labels as the array.
void unpack(const RangeLabels& labels, QLabel*& x1, QLabel*& x10, QLabel*& x100, QLabel*& x1000) {
    x1 = labels[RangeX1];
    x10 = labels[RangeX10];
    x100 = labels[RangeX100];
    x1000 = labels[RangeX1000];
}

// One of the two Mode1 axis frames: a gain and an offset box with their spin
// buttons under their headings.
QGroupBox* axisFrame(const platform::FormBuilder& form, const char* name, const QString& caption,
                     int top, int height, const char* gainBox, const char* gainSpin,
                     const char* offBox, const char* offSpin, QLineEdit*& gain,
                     platform::UpDown*& gainUpDown, QLineEdit*& off, platform::UpDown*& offUpDown) {
    QGroupBox* box = form.inside(form.parent()).frame(name, caption, {60, top, 2772, height});
    platform::FormBuilder in = form.inside(*box);
    in.label("", QStringLiteral("gain"), {120, 210, 780, 240});
    in.label("", QStringLiteral("offset"), {1440, 210, 780, 240});
    gain = in.textBox(gainBox, {120, 450, 780, 285}, Value);
    gainUpDown = in.upDown(gainSpin, {900, 450, 240, 285});
    off = in.textBox(offBox, {1440, 450, 780, 285}, Value);
    offUpDown = in.upDown(offSpin, {2220, 450, 240, 285});
    return box;
}

} // namespace

// The controls must exist before connectHandlers, which attaches to them and walks entries_. No
// instrument command is sent here; that begins in Form_Load.
Form2::Form2(const link::WindowServices& services, QWidget* parent)
    : QWidget(parent), Winsock1(services.messageBox, *this, services.status),
      colctl_(services.colctl), beep_(services.beep) {
    platform::setUpForm(*this, "Form2", QStringLiteral("Larkspur ADJ"),
                        platform::places::Larkspur.width, platform::places::Larkspur.height);
    Winsock1.setObjectName(QStringLiteral("Winsock1"));
    buildControls();
    connectHandlers();
}

Form2::~Form2() = default;

void Form2::buildControls() {
    platform::FormBuilder form(*this);
    FrmAdjmode =
        form.frame("FrmAdjmode", QStringLiteral("Adj Mode"), {0, 15, 2892, 492}, OuterFrame);
    platform::FormBuilder mode = form.inside(*FrmAdjmode);
    Optmode1 = mode.option("Optmode1", QStringLiteral(" Mode1"), {120, 195, 900, 240});
    Optmode2 = mode.option("Optmode2", QStringLiteral(" Mode2"), {1050, 195, 900, 240});
    Optmode3 = mode.option("Optmode3", QStringLiteral(" Mode3"), {1980, 195, 840, 240});

    Frmrange = form.frame("Frmrange", QStringLiteral("Range"), {0, 480, 2892, 492}, OuterFrame);
    platform::FormBuilder range = form.inside(*Frmrange);
    // Side by side across the frame, each as wide as its caption needs.
    Optx1 = range.option("Optx1", QStringLiteral("x1"), {120, 195, 585, 240});
    // Each option starts where the one before it ends: 120 + 585 = 705, 705 + 675 = 1380, 1380 +
    // 780 = 2160. The last ends at 2865, inside the frame's width of 2892.
    Optx10 = range.option("Optx10", QStringLiteral("x10"), {705, 195, 675, 240});
    Optx100 = range.option("Optx100", QStringLiteral("x100"), {1380, 195, 780, 240});
    Optx1000 = range.option("Optx1000", QStringLiteral("x1000"), {2160, 195, 705, 240});

    Frmmag = form.frame("Frmmag", QStringLiteral("Mag"), {0, 960, 1212, 852}, OuterFrame);
    // The lists take the width of their frames, so that " 300000" and "Photo2"
    // fit beside the drop-down button.
    CmbMag = form.inside(*Frmmag).comboBox("CmbMag", {60, 300, 1092, 330}, true, Value);
    CmbMag->setEditText(QStringLiteral("CmbMag"));

    Magmode = form.button("Magmode", QStringLiteral("Adjust"), {1200, 1080, 612, 732});

    Frmscan = form.frame("Frmscan", QStringLiteral("Scan"), {1800, 960, 1092, 852}, OuterFrame);
    platform::FormBuilder scan = form.inside(*Frmscan);
    cmbscan = scan.comboBox("cmbscan", {60, 210, 972, 315}, false, Value);
    // The position in this list is the scan-speed index exchanged with the instrument: Scan1 is 0,
    // Photo2 is 4, Photo3 is 5. Reordering the entries would send wrong speeds and break the
    // comparison with Photo2 in applyPanelRule.
    cmbscan->addItems({QStringLiteral("Scan1"), QStringLiteral("Scan2"), QStringLiteral("Scan3"),
                       QStringLiteral("Photo1"), Photo2Text, QStringLiteral("Photo3")});
    // QComboBox makes the first item added to an empty list current. Setting -1 undoes that, so no
    // speed is shown before one has been read or chosen.
    cmbscan->setCurrentIndex(-1);
    Cmdscanreset = scan.button("Cmdscanreset", QStringLiteral("reset"), {120, 540, 855, 240});

    // The range tables: headings, one row per range, the boxes of the selected
    // range below.
    const std::array<int, RangeCount> rowTop = {480, 840, 1200, 1560};
    const std::array<QString, RangeCount> rangeCaption = {
        QStringLiteral("x1"), QStringLiteral("x10"), QStringLiteral("x100"),
        QStringLiteral("x1000")};
    // Fills one axis table. Rows lie 360 apart (480, 840, 1200, 1560), which leaves 1920 as the
    // fifth row for entryBoxes. The arrays are filled by range index, so MagRange can later pick a
    // row directly.
    auto rangeTable = [&](QGroupBox* box, const std::array<const char*, RangeCount>& headings,
                          const std::array<const char*, RangeCount>& gainNames,
                          const std::array<const char*, RangeCount>& offNames,
                          std::array<QLabel*, RangeCount>& headingLabels, RangeLabels& gain,
                          RangeLabels& off) {
        platform::FormBuilder in = form.inside(*box);
        in.label("", QStringLiteral("gain"), {600, 210, 900, 240});
        in.label("", QStringLiteral("offset"), {1800, 210, 900, 240});
        for (size_t r = 0; r < RangeCount; ++r) {
            headingLabels[r] = in.label(headings[r], rangeCaption[r], {90, rowTop[r], 495, 285});
            gain[r] = in.label(gainNames[r], QString(), {600, rowTop[r], 900, 285}, RangeValue);
            off[r] = in.label(offNames[r], QString(), {1800, rowTop[r], 900, 285}, RangeValue);
        }
    };
    auto entryBoxes = [&](QGroupBox* box, const char* gainName, const char* gainSpin,
                          const char* offName, const char* offSpin, QLineEdit*& gain,
                          platform::UpDown*& gainUpDown, QLineEdit*& off,
                          platform::UpDown*& offUpDown) {
        platform::FormBuilder in = form.inside(*box);
        gain = in.textBox(gainName, {600, 1920, 660, 285}, Value);
        gainUpDown = in.upDown(gainSpin, {1260, 1920, 240, 285});
        off = in.textBox(offName, {1800, 1920, 660, 285}, Value);
        offUpDown = in.upDown(offSpin, {2460, 1920, 240, 285});
    };

    Frmvert = form.frame("Frmvert", QStringLiteral("VERT"), {0, 1830, 2892, 2292}, OuterFrame);
    std::array<QLabel*, RangeCount> vertHeadings{};
    // The vertical headings are numbered downwards, Label10 for x1 to Label7 for x1000, while the
    // horizontal ones rise from Label3 to Label6. Optx_Click depends on this when it lists them by
    // range.
    rangeTable(Frmvert, {"Label10", "Label9", "Label8", "Label7"},
               {"Lblvertgain1", "Lblvertgain10", "Lblvertgain100", "Lblvertgain1000"},
               {"Lblvertoff1", "Lblvertoff10", "Lblvertoff100", "Lblvertoff1000"}, vertHeadings,
               rangeLabels(Quantity::VertGain), rangeLabels(Quantity::VertOffset));
    // This has to follow rangeTable, which creates the labels; before it the array has no labels
    // to copy.
    unpack(rangeLabels(Quantity::VertGain), Lblvertgain1, Lblvertgain10, Lblvertgain100,
           Lblvertgain1000);
    unpack(rangeLabels(Quantity::VertOffset), Lblvertoff1, Lblvertoff10, Lblvertoff100,
           Lblvertoff1000);
    Label10 = vertHeadings[0];
    Label9 = vertHeadings[1];
    Label8 = vertHeadings[2];
    Label7 = vertHeadings[3];
    entryBoxes(Frmvert, "Txtvertgain", "updVertgain", "Txtvertoff", "updVertoff", Txtvertgain,
               updVertgain, Txtvertoff, updVertoff);

    Frmhor = form.frame("Frmhor", QStringLiteral("HOR"), {0, 4170, 2892, 2292}, OuterFrame);
    std::array<QLabel*, RangeCount> horHeadings{};
    rangeTable(Frmhor, {"Label3", "Label4", "Label5", "Label6"},
               {"Lblhorgain1", "Lblhorgain10", "Lblhorgain100", "Lblhorgain1000"},
               {"Lblhoroff1", "Lblhoroff10", "Lblhoroff100", "Lblhoroff1000"}, horHeadings,
               rangeLabels(Quantity::HorGain), rangeLabels(Quantity::HorOffset));
    unpack(rangeLabels(Quantity::HorGain), Lblhorgain1, Lblhorgain10, Lblhorgain100,
           Lblhorgain1000);
    unpack(rangeLabels(Quantity::HorOffset), Lblhoroff1, Lblhoroff10, Lblhoroff100, Lblhoroff1000);
    Label3 = horHeadings[0];
    Label4 = horHeadings[1];
    Label5 = horHeadings[2];
    Label6 = horHeadings[3];
    entryBoxes(Frmhor, "Txthorgain", "updHorgain", "Txthoroff", "updHoroff", Txthorgain, updHorgain,
               Txthoroff, updHoroff);

    // The Mode1 panels lie over the range tables: Vert above Hor, PRESET left
    // of CANCEL at the bottom.
    FraWaveAdj = form.frame("FraWaveAdj", QStringLiteral("Wave form Adj"), {0, 1830, 2892, 2652},
                            OuterFrame);
    platform::FormBuilder wave = form.inside(*FraWaveAdj);
    FraWaveVERT =
        axisFrame(wave, "FraWaveVERT", QStringLiteral("Vert"), 240, 1020, "TxtWaveVERTgain",
                  "updWaveVERTgain", "TxtWaveVERToff", "updWaveVERToff", TxtWaveVERTgain,
                  updWaveVERTgain, TxtWaveVERToff, updWaveVERToff);
    Lblmess =
        wave.inside(*FraWaveVERT)
            .label("Lblmess", QStringLiteral("scan gen b.KT58206 TP9"), {120, 765, 2520, 210});
    FraWaveHOR = axisFrame(wave, "FraWaveHOR", QStringLiteral("Hor"), 1290, 1020, "TxtWaveHORgain",
                           "updWaveHORgain", "TxtWaveHORoff", "updWaveHORoff", TxtWaveHORgain,
                           updWaveHORgain, TxtWaveHORoff, updWaveHORoff);
    wave.inside(*FraWaveHOR)
        .label("", QStringLiteral("scan gen b.KT58206 TP10"), {120, 765, 2520, 210});
    CmdWavePRE = wave.button("CmdWavePRE", QStringLiteral("PRESET"), {120, 2370, 1212, 252});
    CmdWaveCAN = wave.button("CmdWaveCAN", QStringLiteral("CANCEL"), {1560, 2370, 1212, 252});
    // The panel starts disabled; enableMode1Panels later switches it together with FraMagAdj.
    FraWaveAdj->setEnabled(false);

    FraMagAdj =
        form.frame("FraMagAdj", QStringLiteral("Mag Adj"), {0, 4470, 2892, 2412}, OuterFrame);
    platform::FormBuilder mag = form.inside(*FraMagAdj);
    FraMagVERT = axisFrame(mag, "FraMagVERT", QStringLiteral("Vert"), 240, 870, "TxtMagVERTgain",
                           "updMagVERTgain", "TxtMagVERToff", "updMagVERToff", TxtMagVERTgain,
                           updMagVERTgain, TxtMagVERToff, updMagVERToff);
    FraMagHOR = axisFrame(mag, "FraMagHOR", QStringLiteral("Hor"), 1140, 870, "TxtMagHORgain",
                          "updMagHORgain", "TxtMagHORoff", "updMagHORoff", TxtMagHORgain,
                          updMagHORgain, TxtMagHORoff, updMagHORoff);
    CmdMagPRE = mag.button("CmdMagPRE", QStringLiteral("PRESET"), {120, 2100, 1212, 252});
    CmdMagCAN = mag.button("CmdMagCAN", QStringLiteral("CANCEL"), {1560, 2100, 1212, 252});

    Cmdpreset = form.button("Cmdpreset", QStringLiteral("PRESET"), {120, 6480, 1212, 372});
    Cmdcansel = form.button("Cmdcansel", QStringLiteral("CANCEL"), {1560, 6480, 1212, 372});

    // Ties each box and spin button to its panel and quantity. All twelve pairs of group and
    // quantity need a row, because readIntoBox uses the result of entryBox without a null test.
    entries_ = {{
        {Txthorgain, updHorgain, Group::Main, Quantity::HorGain},
        {Txthoroff, updHoroff, Group::Main, Quantity::HorOffset},
        {Txtvertgain, updVertgain, Group::Main, Quantity::VertGain},
        {Txtvertoff, updVertoff, Group::Main, Quantity::VertOffset},
        {TxtMagHORgain, updMagHORgain, Group::MagPanel, Quantity::HorGain},
        {TxtMagHORoff, updMagHORoff, Group::MagPanel, Quantity::HorOffset},
        {TxtMagVERTgain, updMagVERTgain, Group::MagPanel, Quantity::VertGain},
        {TxtMagVERToff, updMagVERToff, Group::MagPanel, Quantity::VertOffset},
        {TxtWaveHORgain, updWaveHORgain, Group::WavePanel, Quantity::HorGain},
        {TxtWaveHORoff, updWaveHORoff, Group::WavePanel, Quantity::HorOffset},
        {TxtWaveVERTgain, updWaveVERTgain, Group::WavePanel, Quantity::VertGain},
        {TxtWaveVERToff, updWaveVERToff, Group::WavePanel, Quantity::VertOffset},
    }};
}

void Form2::connectHandlers() {
    // An option selected in code runs its click only when it was not selected;
    // where a selection runs again, the code says so.
    modeGroup_ = new platform::OptionGroup(platform::SelectRun::OnChange, this);
    modeGroup_->add(Optmode1, [this] { Optmode1_Click(); });
    modeGroup_->add(Optmode2, [this] { Optmode2_Click(); });
    modeGroup_->add(Optmode3, [this] { Optmode3_Click(); });

    rangeGroup_ = new platform::OptionGroup(platform::SelectRun::OnChange, this);
    for (QRadioButton* o : {Optx1, Optx10, Optx100, Optx1000}) {
        // The count before adding is the option's range index: x1 gets 0, x10 gets 1, x1000 gets
        // 3. rangeGroup_->select(range) and rangeGroup_->button(r) rely on this order, and range
        // is captured by value so each option keeps its own number.
        const auto range = static_cast<int16_t>(rangeGroup_->count());
        rangeGroup_->add(o, [this, range] { Optx_Click(range); });
    }

    // The scan-speed index comes back from the instrument as an event; running
    // the click again for the entry already shown would send it once more.
    scanSelection_ = new platform::ComboSelection(
        cmbscan, platform::SelectRun::OnChange, [this] { cmbscan_Click(); }, this);
    // No pointer is kept, unlike for the scan list: the handlers write the magnification as edit
    // text and do not select an entry through this object.
    new platform::ComboSelection(
        CmbMag, platform::SelectRun::OnChange, [this] { CmbMag_Click(); }, this);

    connect(Cmdpreset, &QPushButton::clicked, this, &Form2::Cmdpreset_Click);
    connect(Cmdcansel, &QPushButton::clicked, this, &Form2::Cmdcansel_Click);
    connect(CmdMagPRE, &QPushButton::clicked, this, &Form2::CmdMagPRE_Click);
    connect(CmdWavePRE, &QPushButton::clicked, this, &Form2::CmdWavePRE_Click);
    connect(CmdMagCAN, &QPushButton::clicked, this, &Form2::CmdMagCAN_Click);
    connect(CmdWaveCAN, &QPushButton::clicked, this, &Form2::CmdWaveCAN_Click);
    connect(Cmdscanreset, &QPushButton::clicked, this, &Form2::Cmdscanreset_Click);
    connect(Magmode, &QPushButton::clicked, this, &Form2::Magmode_Click);

    for (const Entry& entry : entries_) {
        // The captured reference is bound to the element of entries_, not to the loop variable, so
        // it outlives the loop. It does require that entries_ is not moved or rebuilt afterwards.
        connect(entry.box, &QLineEdit::returnPressed, this, [this, &entry] {
            // returnPressed carries no key code, so the carriage return (13) that Entry_KeyPress
            // tests for is supplied here.
            int16_t key = 13;
            Entry_KeyPress(entry, key);
        });
        connect(entry.spin, &platform::UpDown::changed, this,
                [this, &entry] { Entry_Change(entry); });
    }
}

// ---------------------------------------------------------------------------
// Start and end

void Form2::Form_Load() {
    platform::makeTopmost(*this);
    platform::placeInCorner(*this, platform::Corner::BottomRight);
    Winsock1.connectToService();
    link::keepOnFailure(SemResult, colctl_.sem_SetLarkspurAdj(1));
    // The table must be there before the mode is entered: without it RangeMagList does nothing and
    // the magnification list would not be filled.
    MakeMagTable();
    link::keepOnFailure(SemResult, colctl_.sem_SetLarkspurAdjMode(0));
    // select runs the click only if the option was not yet selected, so the direct call after it
    // guarantees the Mode1 setup in either case. When the selection does change, the setup runs
    // twice.
    modeGroup_->select(Optmode1);
    Optmode1_Click();
}

void Form2::Form_Unload() {
    unloadAdjustment(colctl_, SemResult);
}

void Form2::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

// ---------------------------------------------------------------------------
// Status events

void Form2::SemProc(int32_t& lval, int16_t& ival) {
    // ival carries the event code and lval its value. Events are also where the magnification gets
    // its real test, after cmbscan_Click or CmbMag_Click has applied the panel rule with the
    // magnification assumed to fit.
    switch (ival) {
    case link::EV_MAGNIFICATION:
        CmbMag->setEditText(platform::numberText(lval));
        applyPanelRule(shownMagInAdjustedRange(), cmbscan->currentIndex());
        break;
    case link::EV_SCAN_SPEED_INDEX: {
        // The list cannot show another index, and it must not go back to the
        // instrument.
        if (lval < 0 || lval >= cmbscan->count())
            return;
        const auto speed = static_cast<int16_t>(lval);
        // If 4 is reported while 2 is shown, this runs cmbscan_Click, which stores 4 in
        // ScanSpeedIndex and sends it once; if 4 is already shown, no click runs.
        scanSelection_->select(speed);
        // Must follow the selection, since cmbscan_Click applies the rule with the magnification
        // taken as fitting; this call replaces that with the actual test.
        applyPanelRule(shownMagInAdjustedRange(), AdjMode == 0 ? speed : cmbscan->currentIndex());
        // The table is read for a given scan speed, so a report of the speed calls for reading
        // every range again.
        if (AdjMode == 1 || AdjMode == 2)
            ShowAllData();
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Buttons

void Form2::Cmdpreset_Click() {
    // The argument picks the circuit: 1 is the magnification circuit and 0 the scan generator, the
    // same numbers that the buttons of the Mode1 panels pass.
    link::keepOnFailure(SemResult, colctl_.sem_PresetLarkspurAdjData(AdjMode == 1 ? 1 : 0));
}

// The tests ask whether the call gave a result at all, not what the result was. In Mode1 neither
// cancel applies and ShowAllData returns at once.
void Form2::Cmdcansel_Click() {
    // A cancel that cannot be called ends the handler: nothing was discarded,
    // so nothing needs reading again.
    if (AdjMode == 1 && !colctl_.sem_CancelLarkspurAdjData(1))
        return;
    if (AdjMode == 2 && !colctl_.sem_CancelLarkspurAdjData(0))
        return;
    ShowAllData();
}

void Form2::CmdMagPRE_Click() {
    // An enabled button does not prove that the magnification fits, because cmbscan_Click enables
    // the panels before testing it. Both conditions are therefore checked again on what the lists
    // show at the time of the click.
    if (!scanAtPhoto2() || !magWithinRange(shownMag(), RangeX10))
        return;
    link::keepOnFailure(SemResult, colctl_.sem_PresetLarkspurAdjData(1));
}

void Form2::CmdWavePRE_Click() {
    if (!scanAtPhoto2() || !magWithinRange(shownMag(), RangeX10))
        return;
    link::keepOnFailure(SemResult, colctl_.sem_PresetLarkspurAdjData(0));
}

// The result of the cancel is not looked at: the boxes are read again in either case, so they show
// what the instrument gives and not what was typed.
void Form2::CmdMagCAN_Click() {
    colctl_.sem_CancelLarkspurAdjData(1);
    for (const Quantity q : VertFirst) {
        // There is one spin variable per quantity, shared by the main table and both panels, so a
        // cancel in this panel also clears what the other panel's spin buttons use.
        spinValue(q) = 0;
        readIntoBox(entryBox(Group::MagPanel, q), Target::MagCircuit, q, MagRange, 0);
    }
}

// Reads with the speed last selected, whereas Optmode1_Click reads the same boxes at Photo2
// regardless. The panel is enabled only while Photo2 is selected.
void Form2::CmdWaveCAN_Click() {
    colctl_.sem_CancelLarkspurAdjData(0);
    for (const Quantity q : VertFirst) {
        spinValue(q) = 0;
        readIntoBox(entryBox(Group::WavePanel, q), Target::ScanGenerator, q, MagRange,
                    ScanSpeedIndex);
    }
}

void Form2::Cmdscanreset_Click() {
    scanReset(colctl_, SemResult);
}

void Form2::Magmode_Click() {
    colctl_.sem_SetLarkspurAdjPresetMode();
}

// ---------------------------------------------------------------------------
// Mode selection

void Form2::highlightModeOption(QRadioButton* selected) {
    for (QRadioButton* o : {Optmode1, Optmode2, Optmode3})
        setForeColour(o, o == selected ? DarkBlue : Black);
}

// AdjMode is set first because the panel rule and the range test at the end depend on it. The
// order from there is range, list, magnification, boxes, visibility, scan speed.
void Form2::Optmode1_Click() {
    AdjMode = 0;
    link::keepOnFailure(SemResult, colctl_.sem_SetLarkspurAdjMode(0));
    highlightModeOption(Optmode1);

    // Mode1 adjusts the x10 range; the range options keep what they show.
    MagRange = RangeX10;
    // Optx_Click is bypassed so that the range options stay untouched. While Mode1 is active the
    // selected option may therefore differ from MagRange, and MagRange is the one that counts.
    link::keepOnFailure(SemResult, colctl_.sem_SetMagRange(RangeX10));
    RangeMagList(RangeX10);
    link::keepOnFailure(LastMag, colctl_.sem_GetMag());
    CmbMag->setEditText(platform::numberText(LastMag));

    // The scan generator is adjusted here at Photo2, whatever the list shows.
    for (const Quantity q : HorFirst)
        readIntoBox(entryBox(Group::WavePanel, q), Target::ScanGenerator, q, MagRange, Photo2);
    for (const Quantity q : HorFirst)
        readIntoBox(entryBox(Group::MagPanel, q), Target::MagCircuit, q, MagRange, 0);

    // The element type is spelled out because the list mixes buttons and group boxes, from which
    // no common type could be deduced.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Cmdpreset, Cmdcansel, Frmrange, Frmvert, Frmhor})
        w->hide();
    FraWaveAdj->show();
    FraMagAdj->show();

    selectInstrumentScanSpeed();
    // Comes last on purpose: selecting the speed may run cmbscan_Click, which enables the panels
    // without testing the magnification.
    applyPanelRule(shownMagInAdjustedRange(), cmbscan->currentIndex());
}

void Form2::Optmode2_Click() {
    enterRangeMode(1);
}

void Form2::Optmode3_Click() {
    enterRangeMode(2);
}

// mode is 1 for the magnification circuit or 2 for the scan generator. AdjMode must be set before
// the ranges are walked, since Optx_Click leads to fillRangeBoxes, which picks its circuit from
// it.
void Form2::enterRangeMode(int16_t mode) {
    Frmrange->show();
    highlightModeOption(mode == 1 ? Optmode2 : Optmode3);
    AdjMode = mode;
    link::keepOnFailure(SemResult, colctl_.sem_SetLarkspurAdjMode(mode));

    // Every range is selected in turn, x1 last, to fill the table.
    const Target target = mode == 1 ? Target::MagCircuit : Target::ScanGenerator;
    // Each pass really switches the instrument's range, because the values are read for the
    // current MagRange. Ending with x1 leaves MagRange at RangeX1, which is why the closing panel
    // rule tests the magnification against x1.
    for (const int16_t range : {RangeX10, RangeX100, RangeX1000, RangeX1})
        ShowRangeData(range, target);

    link::keepOnFailure(LastMag, colctl_.sem_GetMag());
    CmbMag->setEditText(platform::numberText(LastMag));
    // The x10 range is adjusted in Mode1 for the magnification circuit.
    Optx10->setEnabled(mode != 1);
    // Disabling x10 only keeps the user from choosing it; the loop above has still read its row.
    fillRangeBoxes();

    for (QWidget* w :
         std::initializer_list<QWidget*>{Cmdpreset, Cmdcansel, Frmrange, Frmvert, Frmhor})
        w->show();
    FraWaveAdj->hide();
    FraMagAdj->hide();

    selectInstrumentScanSpeed();
    applyPanelRule(magWithinRange(shownMag(), RangeX1), cmbscan->currentIndex());
}

// ---------------------------------------------------------------------------
// Range selection

void Form2::Optx_Click(int16_t range) {
    // The range is sent before the magnification is read, so that LastMag and the box hold what
    // the instrument reports under the new range. MagRange has to be set before fillRangeBoxes,
    // which reads with it.
    link::keepOnFailure(SemResult, colctl_.sem_SetMagRange(range));
    MagRange = range;

    const std::array<QLabel*, RangeCount> vertHeadings = {Label10, Label9, Label8, Label7};
    const std::array<QLabel*, RangeCount> horHeadings = {Label3, Label4, Label5, Label6};
    for (int r = 0; r < RangeCount; ++r)
        setForeColour(rangeGroup_->button(r), r == range ? DarkBlue : Black);

    RangeMagList(range);
    link::keepOnFailure(LastMag, colctl_.sem_GetMag());
    CmbMag->setEditText(platform::numberText(LastMag));
    fillRangeBoxes();

    // Only the row of the selected range stays enabled: for range 2, the two x100 headings and the
    // x100 gain and offset labels of both axes. rangeLabels_ has one array per quantity, hence the
    // inner loop.
    for (size_t r = 0; r < RangeCount; ++r) {
        const bool selected = int(r) == range;
        for (QLabel* heading : {vertHeadings[r], horHeadings[r]}) {
            setForeColour(heading, selected ? DarkBlue : Black);
            heading->setEnabled(selected);
        }
        for (const RangeLabels& labels : rangeLabels_)
            labels[r]->setEnabled(selected);
    }

    if (AdjMode == 1 || AdjMode == 2)
        applyPanelRule(shownMagInAdjustedRange(), cmbscan->currentIndex());
}

void Form2::fillRangeBoxes() {
    // Every mode but 1 reads the scan generator here. The range options that lead to this method
    // are hidden in Mode1.
    const Target target = AdjMode == 1 ? Target::MagCircuit : Target::ScanGenerator;
    for (const Quantity q : HorFirst)
        readIntoBox(entryBox(Group::Main, q), target, q, MagRange, ScanSpeedIndex);
}

// ---------------------------------------------------------------------------
// Magnification and scan speed

void Form2::CmbMag_Click() {
    const double mag = shownMag();
    // A magnification outside the current range is not sent, and its text stays in the box without
    // a beep.
    if (magWithinRange(mag, MagRange)) {
        const auto r = colctl_.sem_SetMagAbs(static_cast<int32_t>(platform::roundHalfEven(mag)));
        if (r)
            SemResult = *r;
        // No result and a result of 0 are both treated as a refusal: the user hears a beep and the
        // box returns to LastMag, the value last asked for with sem_GetMag. SemResult changes only
        // when there was a result.
        if (!r || *r == 0) {
            beep_.beep();
            CmbMag->setEditText(platform::numberText(LastMag));
        }
    }
    // The magnification is tested when the instrument reports it.
    if (AdjMode == 1 || AdjMode == 2)
        applyPanelRule(true, cmbscan->currentIndex());
}

void Form2::cmbscan_Click() {
    // Stored before the command goes out, so later reads use the chosen speed even if the
    // instrument does not take it.
    ScanSpeedIndex = static_cast<int16_t>(cmbscan->currentIndex());
    link::keepOnFailure(SemResult, colctl_.sem_SetScanSpeedEx(ScanSpeedIndex));
    // The magnification is tested when the instrument reports it.
    applyPanelRule(true, ScanSpeedIndex);
}

void Form2::selectInstrumentScanSpeed() {
    const auto speed = colctl_.sem_GetScanSpeedEx();
    // Without a speed read there is nothing to select: what SemResult held
    // before is no scan speed.
    if (!speed)
        return;
    SemResult = *speed;
    // This may run cmbscan_Click, which writes SemResult again and applies the panel rule with the
    // magnification assumed to fit. Both callers therefore apply the rule themselves afterwards.
    scanSelection_->select(SemResult);
}

// ---------------------------------------------------------------------------
// Enabling

double Form2::shownMag() const {
    return platform::leadingNumber(CmbMag->currentText());
}

bool Form2::shownMagInAdjustedRange() const {
    // The braces turn both arms into int, so the conditional has one type; unlike a cast, they
    // would not compile if the conversion could lose a value.
    return magWithinRange(shownMag(), AdjMode == 0 ? int{RangeX10} : int{MagRange});
}

bool Form2::scanAtPhoto2() const {
    // With nothing selected the text is empty, which compares as not at Photo2.
    return cmbscan->currentText() == Photo2Text;
}

void Form2::enableMode1Panels(bool enabled) {
    FraWaveAdj->setEnabled(enabled);
    FraMagAdj->setEnabled(enabled);
}

// Frmrange is left out, so another range can still be chosen while the tables are disabled.
void Form2::enableRangeTable(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{Frmvert, Frmhor, Cmdpreset, Cmdcansel})
        w->setEnabled(enabled);
}

// AdjMode counts from 0, so case 0 is Mode1 and case 2 is Mode3. The first two cases need Photo2;
// the last needs a different speed, because the scan generator is adjusted at Photo2 in Mode1.
// With a fitting magnification, index 1 (Scan2) thus enables the table in case 2 and disables it
// in case 1.
void Form2::applyPanelRule(bool magOk, int speed) {
    switch (AdjMode) {
    case 0:
        enableMode1Panels(magOk && speed == Photo2);
        break;
    case 1:
        enableRangeTable(magOk && speed == Photo2);
        break;
    case 2:
        enableRangeTable(magOk && speed != Photo2);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Magnification table and range data display

void Form2::MakeMagTable() {
    magTable_.emplace();
}

void Form2::RangeMagList(int range) {
    if (magTable_)
        fillRangeList(*CmbMag, *magTable_, range);
}

void Form2::readIntoBox(QLineEdit* box, Target target, Quantity quantity, int16_t range,
                        int16_t speed) {
    // SemResult serves as the transfer variable: the reading is written there and then shown, so
    // each call overwrites the previous result.
    readValue(colctl_, target, quantity, range, speed, SemResult);
    box->setText(platform::numberText(SemResult));
}

// Puts the main box, the range labels and the address of the spin variable beside each quantity,
// in the order in which they are to be read. The display functions can then fill the window
// without knowing its members.
std::array<QuantityDisplay, 4> Form2::rangeTable(std::array<Quantity, 4> order) {
    std::array<QuantityDisplay, 4> table{};
    for (size_t i = 0; i < order.size(); ++i) {
        const Quantity q = order[i];
        table[i] = {q, entryBox(Group::Main, q), rangeLabels(q), &spinValue(q)};
    }
    return table;
}

bool Form2::ShowRangeData(int16_t range, Target target) {
    // The click runs by itself only when the option changes. The direct call after it makes sure
    // that the range is sent and MagRange set even if the option was already selected, as the
    // reading below uses MagRange.
    rangeGroup_->select(range);
    Optx_Click(range);
    const auto table = rangeTable(HorFirst);
    return showRangeValues(colctl_, target, MagRange, ScanSpeedIndex, table, SemResult);
}

bool Form2::ShowAllData() {
    // Mode1 has no range table on screen, so there is nothing to read and this counts as success.
    if (AdjMode != 1 && AdjMode != 2)
        return true;
    const auto table = rangeTable(VertFirst);
    const Target target = AdjMode == 1 ? Target::MagCircuit : Target::ScanGenerator;
    return showAllValues(colctl_, target, MagRange, ScanSpeedIndex, table, SemResult);
}

// ---------------------------------------------------------------------------
// Gain and offset entry

std::optional<Target> Form2::entryTarget(const Entry& entry) const {
    // Each panel belongs to one circuit, but the main boxes serve both, so the mode decides for
    // them. In Mode1 they get no target, and the entry handlers then return without sending
    // anything.
    switch (entry.group) {
    case Group::Main:
        if (AdjMode == 1)
            return Target::MagCircuit;
        if (AdjMode == 2)
            return Target::ScanGenerator;
        return std::nullopt;
    case Group::MagPanel:
        return Target::MagCircuit;
    case Group::WavePanel:
        return Target::ScanGenerator;
    }
    return std::nullopt;
}

QLineEdit* Form2::entryBox(Group group, Quantity quantity) const {
    for (const Entry& entry : entries_)
        if (entry.group == group && entry.quantity == quantity)
            return entry.box;
    return nullptr;
}

int16_t& Form2::spinValue(Quantity quantity) {
    switch (quantity) {
    case Quantity::HorGain:
        return HorGainSpin;
    case Quantity::HorOffset:
        return HorOffSpin;
    case Quantity::VertGain:
        return VertGainSpin;
    case Quantity::VertOffset:
        // The last quantity leaves the switch and shares the final return, so every path yields a
        // valid reference.
        break;
    }
    return VertOffSpin;
}

RangeLabels& Form2::rangeLabels(Quantity quantity) {
    // The enumerator's value is the index, so the quantities must stay numbered from 0 without
    // gaps.
    return rangeLabels_[static_cast<size_t>(quantity)];
}

QLabel* Form2::rangeLabel(Quantity quantity) {
    // Guards the array index; callers skip the label when they get a null pointer.
    if (MagRange < 0 || MagRange >= RangeCount)
        return nullptr;
    return rangeLabels(quantity)[static_cast<size_t>(MagRange)];
}

void Form2::Entry_KeyPress(const Entry& entry, int16_t& KeyAscii) {
    if (KeyAscii != 13)
        return;
    const auto target = entryTarget(entry);
    if (!target)
        return;
    const int16_t limit = upperLimit(*target);

    // A value outside the quantity's range is limited, not refused.
    const int16_t value = limitTypedValue(*entry.box, limit);
    const auto r = setValue(colctl_, *target, entry.quantity, value);
    if (r)
        SemResult = *r;
    // An empty optional is unequal to 1, so a call without a result and an answer other than 1
    // both end here with a beep. The range label then keeps its old text.
    if (r != int16_t{1}) {
        beep_.beep();
        return;
    }
    // The value read back goes to SemResult only; the label further down copies the text of the
    // box.
    readValue(colctl_, *target, entry.quantity, MagRange, ScanSpeedIndex, SemResult);
    // A typed value replaces what the spin buttons had built up, so their variable starts again at
    // 0, as after a cancel in a panel.
    spinValue(entry.quantity) = 0;
    if (entry.group == Group::Main)
        if (QLabel* l = rangeLabel(entry.quantity))
            l->setText(entry.box->text());
}

void Form2::Entry_Change(const Entry& entry) {
    // A spin value of 1 means up, and any other value counts as down.
    const bool up = entry.spin->value() == 1;
    const auto target = entryTarget(entry);
    if (!target)
        return;
    const int16_t limit = upperLimit(*target);

    // The box moves before the instrument has answered, while the range label follows only after
    // it has accepted the step with 1.
    stepBoxValue(*entry.box, up, limit, spinValue(entry.quantity));

    // The instrument steps from its own value, also at the limit.
    const auto r = stepValue(colctl_, *target, entry.quantity, up ? 1 : -1);
    if (r)
        SemResult = *r;
    if (r != int16_t{1}) {
        beep_.beep();
        return;
    }
    readValue(colctl_, *target, entry.quantity, MagRange, ScanSpeedIndex, SemResult);
    // The panels have no range labels, so only entries of the main table copy their text to the
    // row of the current range.
    if (entry.group == Group::Main)
        if (QLabel* l = rangeLabel(entry.quantity))
            l->setText(entry.box->text());
}

} // namespace halvorn::larkspur
