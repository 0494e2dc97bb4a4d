/*
 * Runs the window for the adjusting modes: user actions go through click and change handlers to
 * the control library, and the instrument's status events come back through SemProc to update the
 * displays. A mode choice is driven by one row of ModeSteps, which says what to enable, press,
 * select and send. AdjustMode remembers the mode number for the gain buttons, which decide from it
 * whether Preset is available. Choices made by code through the option groups can run the same
 * handlers as clicks, so the order of steps matters at start and on a mode change.
 */
#include "frm_beiw_adj.h"

#include "beam_signal/common/adjuster_support.h"
#include "link/colctl.h"
#include "link/event_code.h"
#include "platform/beep.h"
#include "platform/form_builder.h"
#include "platform/number_text.h"
#include "platform/placement.h"
#include "platform/window_places.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace halvorn::madder32 {

using beam_signal::doneOrBeep;

namespace {

// Design colours (&H00BBGGRR&): the selected choice in blue, the others in the
// system's button-text colour.
constexpr uint32_t Blue = 0x00FF0000;
// Refers to a system colour and holds no blue, green and red parts, so it has to go through
// plainColour before it is used as a colour.
constexpr uint32_t Plain = 0x80000012;
constexpr uint32_t Grey = 0x00C0C0C0;
constexpr uint32_t White = 0x00FFFFFF;
constexpr uint32_t Black = 0x00000000;

const platform::Look Bold{.bold = true};
const platform::Look Display{.foreColor = White, .backColor = Black, .bold = true};

// sem_SetIms arguments of the signal options TOPO, COMPO, SHADOW.
constexpr int16_t Topo = 2;
constexpr int16_t Compo = 3;
constexpr int16_t Shadow = 4;
// Turns a sem_SetIms argument into a position in signalGroup_: TOPO 2 gives 0, SHADOW 4 gives 2.
// Valid for 2 to 4 only; Signal_Click does the reverse.
constexpr int signalIndex(int16_t ims) {
    return ims - Topo;
}

constexpr int16_t Suppress500 = 0x500;
constexpr int16_t SuppressB00 = 0xB00;
constexpr int16_t FixedContrast = 0x13FF;

constexpr int ShadowLowest = 1;
constexpr int ShadowHighest = 10;

// Positions in ModeSteps and modeGroup_, not mode numbers: Normal is at position 4 but has mode 0,
// and Mode1 is at position 0 but has mode 1.
constexpr int NormalIndex = 4;
constexpr int Mode1Index = 0;
constexpr int Mode2Index = 1;
// Channels count from 0, so CH1 is 0 and CH4 is 3.
constexpr int CH4 = 3;

// Option buttons show in the regular weight inside the bold frames.
QRadioButton* regular(QRadioButton* option) {
    // Works on a copy of the option's own font and clears the weight alone, so family and size
    // stay.
    QFont font = option->font();
    font.setBold(false);
    option->setFont(font);
    return option;
}

// The system's button-text colour as a design colour of its own, read from
// the application's palette: a widget's own palette already holds the blue.
uint32_t plainColour() {
    // Falls back to black if the system colour cannot be resolved.
    const QColor c = platform::designColor(Plain).value_or(QColor(Qt::black));
    // Red goes into the lowest byte and blue into the third: red 10h, green 20h, blue 30h give
    // 0x00302010.
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

void setForeColour(QWidget* widget, uint32_t colour) {
    platform::applyLook(*widget, {.foreColor = colour == Plain ? plainColour() : colour});
}

} // namespace

// clang-format off
const std::array<ModeStep, 5> ModeSteps{{
    // mode shadow gain  rangeH labels B00   preset sigFrame signal selFirst filter readFilter
    {1,    false, false, false, false, false, false, false, Compo,  false, true,  true},  // Mode1
    {2,    false, true,  true,  true,  true,  true,  false, Compo,  false, false, true},  // Mode2
    {3,    true,  true,  false, false, false, true,  false, Shadow, false, false, true},  // Mode3
    {4,    false, true,  false, false, false, true,  false, Topo,   false, false, false}, // Mode4
    {0,    false, true,  false, false, false, true,  true,  Compo,  true,  false, false}, // Normal
}};
// clang-format on

QString suppressText(int32_t value) {
    // Widened before negating, since the lowest int32_t has no positive counterpart in 32 bits.
    // The sign is written apart from the digits: -2048 becomes "-800h" and 2047 becomes "7FFh".
    const int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
    return (value < 0 ? QStringLiteral("-") : QString()) +
           QString::number(magnitude, 16).toUpper() + u'h';
}

frmBeiwAdj::frmBeiwAdj(const link::WindowServices& services, QWidget* parent)
    : QWidget(parent), Winsock1(services.messageBox, *this, services.status),
      colctl_(services.colctl), beep_(services.beep) {
    platform::setUpForm(*this, "frmBeiwAdj", QStringLiteral("BEIW ADJUST"),
                        platform::places::Madder.width, platform::places::Madder.height);
    Winsock1.setObjectName(QStringLiteral("Winsock1"));
    // The controls come first because connectHandlers uses their pointers; connecting last also
    // keeps the ranges set while building from sending anything.
    buildControls();
    connectHandlers();
}

frmBeiwAdj::~frmBeiwAdj() = default;

void frmBeiwAdj::buildControls() {
    platform::FormBuilder form(*this);

    fraAdjust = form.frame("fraAdjust", QStringLiteral("ADJUST MODE"), {0, 0, 2652, 852},
                           {.backColor = Grey, .bold = true});
    // Controls built through inside() belong to the frame, so disabling the frame disables them
    // with it; Mode_Click relies on this.
    platform::FormBuilder adjust = form.inside(*fraAdjust);
    // The options are a little wider than drawn, and the signal and channel
    // options a little further apart, so that their texts fit in the suite font.
    Option1 = regular(adjust.option("Option1", QStringLiteral("Mode1"), {120, 240, 830, 240}));
    Option2 = regular(adjust.option("Option2", QStringLiteral("Mode2"), {960, 240, 830, 240}));
    Option3 = regular(adjust.option("Option3", QStringLiteral("Mode3"), {1800, 240, 830, 240}));
    Option4 = regular(adjust.option("Option4", QStringLiteral("Mode4"), {480, 480, 830, 240}));
    Option5 = regular(adjust.option("Option5", QStringLiteral("Normal"), {1440, 480, 900, 240}));

    FraSig1 = form.frame("FraSig1", QStringLiteral("SIGNAL"), {0, 840, 2650, 610}, Bold);
    platform::FormBuilder signal = form.inside(*FraSig1);
    Option6 = regular(signal.option("Option6", QStringLiteral("TOPO"), {60, 240, 720, 240}));
    Option7 = regular(signal.option("Option7", QStringLiteral("COMPO"), {780, 240, 860, 240}));
    Option8 = regular(signal.option("Option8", QStringLiteral("SHADOW"), {1640, 240, 960, 240}));

    Frafilter = form.frame("Frafilter", QStringLiteral("FILTER"), {0, 1440, 2650, 610}, Bold);
    platform::FormBuilder filter = form.inside(*Frafilter);
    const std::array<const char*, 4> channelNames{"Optch1", "Optch2", "Optch3", "Optch4"};
    for (int i = 0; i < 4; ++i)
        Optch[size_t(i)] =
            regular(filter.option(channelNames[size_t(i)], QStringLiteral("CH%1").arg(i + 1),
                                  {120 + 620 * i, 240, 620, 240}));

    fraShadow = form.frame("fraShadow", QStringLiteral("SHADOW LEVEL"), {0, 2160, 2650, 610}, Bold);
    platform::FormBuilder shadow = form.inside(*fraShadow);
    txtShadow = shadow.textBox("txtShadow", {360, 240, 1690, 315}, Display);
    updShadow = shadow.upDown("updShadow", {2040, 240, 240, 315});

    fragain = form.frame("fragain", QStringLiteral("GAIN"), {0, 2760, 2650, 850}, Bold);
    platform::FormBuilder gain = form.inside(*fragain);
    lblrengeL = gain.label("lblrengeL", QStringLiteral("Range L"), {360, 240, 900, 240}, Bold);
    lblrengeH = gain.label("lblrengeH", QStringLiteral("Range H"), {1680, 240, 900, 240}, Bold);
    cmdRangeL = gain.button("cmdRangeL", QString(), {240, 480, 915, 315});
    cmdRangeH = gain.button("cmdRangeH", QString(), {1560, 480, 915, 315});

    fraSuppress =
        form.frame("fraSuppress", QStringLiteral("SUPPRESS"), {0, 3600, 2650, 1450}, Bold);
    platform::FormBuilder suppress = form.inside(*fraSuppress);
    Lbl500h = suppress.label("Lbl500h", QStringLiteral("500h"), {480, 240, 600, 240}, Bold);
    LblB00h = suppress.label("LblB00h", QStringLiteral("B00h"), {1800, 240, 600, 240}, Bold);
    cmdSupp500 = suppress.button("cmdSupp500", QString(), {240, 480, 915, 315});
    cmdSuppB00 = suppress.button("cmdSuppB00", QString(), {1560, 480, 915, 315});
    txtSprText = suppress.textBox("txtSprText", {1560, 840, 850, 315}, Display);
    hsbSpr = suppress.scrollBar("hsbSpr", {240, 1080, 2170, 250}, Qt::Horizontal);
    // The whole range fits int16_t, so the cast in hsbSpr_Change loses nothing.
    hsbSpr->setRange(-2048, 2047);
    hsbSpr->setPageStep(60);
    hsbSpr->setSingleStep(1);

    fraSpot = form.frame("fraSpot", QStringLiteral("SPOT SIZE"), {0, 5040, 2650, 850}, Bold);
    platform::FormBuilder spot = form.inside(*fraSpot);
    lblspot = spot.label("lblspot", QString(), {1560, 240, 850, 250},
                         {.foreColor = White, .backColor = Black, .border = true, .bold = true});
    hsbspot = spot.scrollBar("hsbspot", {240, 480, 2172, 252}, Qt::Horizontal);
    // The upper end of 9999 also fits the int16_t sent by hsbspot_Change.
    hsbspot->setRange(0, 9999);
    hsbspot->setPageStep(100);
    hsbspot->setSingleStep(1);

    fraCont = form.frame("fraCont", QStringLiteral("Cont"), {0, 5880, 975, 615}, Bold);
    cmdCont = form.inside(*fraCont).button("cmdCont", QStringLiteral("13FFh"), {120, 240, 735, 270},
                                           Bold);

    const platform::Look big{.fontPoints = 9, .bold = true};
    cmdPreset = form.button("cmdPreset", QStringLiteral("Preset"), {1080, 6120, 735, 375}, big);
    cmdClose = form.button("cmdClose", QStringLiteral("Close"), {1920, 6120, 735, 375}, big);

    // The display boxes show what the instrument reports; nothing is typed
    // into them.
    for (QLineEdit* box : {txtShadow, txtSprText}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }
}

void frmBeiwAdj::connectHandlers() {
    modeGroup_ = new platform::OptionGroup(platform::SelectRun::OnChange, this);
    for (QRadioButton* o : {Option1, Option2, Option3, Option4, Option5}) {
        // Taken before add(), the count is the position the new option will get. The options must
        // be added in the row order of ModeSteps.
        const int i = modeGroup_->count();
        modeGroup_->add(o, [this, i] { Mode_Click(i); });
    }
    signalGroup_ = new platform::OptionGroup(platform::SelectRun::OnChange, this);
    // The order TOPO, COMPO, SHADOW has to match signalIndex and the reverse sum in Signal_Click.
    for (QRadioButton* o : {Option6, Option7, Option8}) {
        const int i = signalGroup_->count();
        signalGroup_->add(o, [this, i] { Signal_Click(i); });
    }
    channelGroup_ = new platform::OptionGroup(platform::SelectRun::OnChange, this);
    // The position is the channel number sent to the instrument, from 0 for CH1.
    for (QRadioButton* o : Optch) {
        const int i = channelGroup_->count();
        channelGroup_->add(o, [this, i] { Optch_Click(i); });
    }

    connect(cmdRangeH, &QPushButton::clicked, this, &frmBeiwAdj::cmdRangeH_Click);
    connect(cmdRangeL, &QPushButton::clicked, this, &frmBeiwAdj::cmdRangeL_Click);
    connect(cmdSupp500, &QPushButton::clicked, this, &frmBeiwAdj::cmdSupp500_Click);
    connect(cmdSuppB00, &QPushButton::clicked, this, &frmBeiwAdj::cmdSuppB00_Click);
    // Change and scroll notifications alike: every value the slider takes.
    connect(hsbSpr, &QScrollBar::valueChanged, this, &frmBeiwAdj::hsbSpr_Change);
    // Dragging sends a call for each value the slider takes, not just the one it is released at.
    connect(hsbspot, &QScrollBar::valueChanged, this, &frmBeiwAdj::hsbspot_Change);
    connect(updShadow, &platform::UpDown::changed, this, &frmBeiwAdj::updShadow_Change);
    connect(cmdCont, &QPushButton::clicked, this, &frmBeiwAdj::cmdCont_Click);
    connect(cmdPreset, &QPushButton::clicked, this, &frmBeiwAdj::cmdPreset_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmBeiwAdj::cmdClose_Click);
}

// ---------------------------------------------------------------------------
// Start and end

void frmBeiwAdj::Form_Load() {
    platform::makeTopmost(*this);
    platform::placeInCorner(*this, platform::Corner::BottomRight);
    Winsock1.connectToService();

    // Both values are fetched before the mode is set and shown further down, so they are the ones
    // the instrument held before this window changed anything.
    const std::optional<int16_t> shadowLevel = colctl_.sem_GetShadowLevel(0);
    const std::optional<int16_t> suppressOffset = colctl_.sem_GetSuppressOff();

    // Runs Mode_Click(4), which applies the Normal row: gain and signal frames enabled, shadow and
    // filter frames disabled, COMPO selected.
    modeGroup_->select(Option5);
    doneOrBeep(beep_, colctl_.sem_SetBeiAdjustMode(0));
    AdjustMode = 0;
    Frafilter->setEnabled(false);
    // The argument is false because the Preset rule for CH4 belongs to Mode1.
    readAndSelectFilter(false);

    if (shadowLevel)
        txtShadow->setText(QString::number(*shadowLevel));
    // With nullptr no label matches, so both are drawn in the plain colour: no suppress choice has
    // been made yet.
    highlightOnly({Lbl500h, LblB00h}, nullptr);
    Lbl500h->setEnabled(false);
    LblB00h->setEnabled(false);
    if (suppressOffset) {
        txtSprText->setText(suppressText(*suppressOffset));
        // Its change handler sends the value back.
        platform::writeScrollValue(*hsbSpr, *suppressOffset);
    }
    if (const auto cl = colctl_.sem_GetCL())
        platform::writeScrollValue(*hsbspot, *cl);
    if (const auto spotSize = colctl_.sem_GetSpotSize())
        lblspot->setText(QString::number(*spotSize));

    // The same signal the Normal row selects, but here a refusal is heard.
    doneOrBeep(beep_, colctl_.sem_SetIms(Compo));
    doneOrBeep(beep_, colctl_.sem_SetPolarity(0));
}

// Runs for every accepted close, whether it comes from the title bar or from the Close button.
void frmBeiwAdj::Form_Unload() {
    doneOrBeep(beep_, colctl_.sem_CloseBeiAdjustMode());
}

void frmBeiwAdj::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

// ---------------------------------------------------------------------------
// Status events

void frmBeiwAdj::SemProc(int32_t& lval, int16_t& ival) {
    switch (ival) {
    case link::EV_SPOT_SIZE:
        lblspot->setText(QString::number(lval));
        break;
    case link::EV_SIGNAL:
        // The range is checked before the value is narrowed and used as a position, so other
        // signal numbers change nothing.
        if (lval >= Topo && lval <= Shadow) {
            QRadioButton* option = signalGroup_->button(signalIndex(static_cast<int16_t>(lval)));
            signalGroup_->select(option);
            highlightOnly({Option6, Option7, Option8}, option);
        }
        break;
    case link::EV_SHADOW_LEVEL:
        txtShadow->setText(QString::number(lval));
        break;
    case link::EV_SUPPRESS_OFFSET:
        // Together with the start, this is where the hexadecimal box gets its text; moving the
        // slider does not write it.
        txtSprText->setText(suppressText(lval));
        break;
    case link::EV_BEI_RANGE:
        // 0 is range H and 1 is range L, the same numbers the gain buttons send; other values are
        // ignored.
        if (lval == 0) {
            highlightOnly({lblrengeH, lblrengeL}, lblrengeH);
            // The suppress labels are enabled for range H only while Mode2 is chosen, the one mode
            // whose row enables them.
            if (Option2->isChecked()) {
                Lbl500h->setEnabled(true);
                LblB00h->setEnabled(true);
            }
        } else if (lval == 1) {
            highlightOnly({lblrengeH, lblrengeL}, lblrengeL);
        }
        break;
    case link::EV_FILTER:
        // The value is an index into Optch, so it must lie within 0 to 3 before it is used.
        if (lval >= 0 && lval <= CH4) {
            QRadioButton* option = Optch[size_t(lval)];
            channelGroup_->select(option);
            highlightOnly({Optch[0], Optch[1], Optch[2], Optch[3]}, option);
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Options

void frmBeiwAdj::highlightOnly(std::initializer_list<QWidget*> group, QWidget* selected) {
    // Recolours the whole group on each call, so the previous choice loses its blue without being
    // remembered. With nullptr nothing is marked.
    for (QWidget* w : group)
        setForeColour(w, w == selected ? Blue : Plain);
}

// Applies the row of ModeSteps at this position, which must be 0 to 4. The steps depend on each
// other, since the range and suppress handlers called from here read AdjustMode and change Preset.
void frmBeiwAdj::Mode_Click(int index) {
    const ModeStep& step = ModeSteps[size_t(index)];
    QRadioButton* option = modeGroup_->button(index);
    // Only the sending depends on the option being checked; the rest of the row is applied either
    // way, and also after a refusal.
    if (option->isChecked())
        doneOrBeep(beep_, colctl_.sem_SetBeiAdjustMode(step.mode));
    // Must be set before cmdRangeH_Click below, which reads it: for Mode2 it has to find 2 and
    // switch Preset off, not the number of the mode just left.
    AdjustMode = step.mode;
    highlightOnly({Option1, Option2, Option3, Option4, Option5}, option);

    fraShadow->setEnabled(step.shadow);
    fragain->setEnabled(step.gain);
    // True in the Mode2 row alone, which then also sets suppress B00h, as if both buttons had been
    // pressed.
    if (step.pressRangeH)
        cmdRangeH_Click();
    Lbl500h->setEnabled(step.suppressLabels);
    LblB00h->setEnabled(step.suppressLabels);
    hsbSpr->setEnabled(true);
    if (step.pressB00)
        cmdSuppB00_Click();
    // False leaves Preset as it was and does not enable it. Mode1 decides it further down, from
    // the filter channel.
    if (step.presetOff)
        cmdPreset->setEnabled(false);

    QRadioButton* signal = signalGroup_->button(signalIndex(step.signal));
    // In the Normal row the option is selected before the signal is sent, in the other rows after.
    // A selection that runs Signal_Click sends the signal as well, beeps on refusal and sets the
    // shadow frame, which agrees with the row: only Mode3 uses SHADOW.
    if (step.selectBeforeIms) {
        signalGroup_->select(signal);
        FraSig1->setEnabled(step.signalFrame);
        colctl_.sem_SetIms(step.signal); // result not looked at
    } else {
        FraSig1->setEnabled(step.signalFrame);
        colctl_.sem_SetIms(step.signal); // result not looked at
        signalGroup_->select(signal);
    }
    Frafilter->setEnabled(step.filterFrame);
    // Mode4 and Normal do not read the filter, so the channel shown stays as it was.
    if (step.readFilter)
        readAndSelectFilter(index == Mode1Index);
}

// Shows the instrument's filter channel and, for Mode1, decides whether Preset is available.
// Selecting a channel can run Optch_Click, which sends it back to the instrument.
void frmBeiwAdj::readAndSelectFilter(bool mode1PresetRule) {
    const std::optional<int16_t> channel = colctl_.sem_GetFilter();
    // A channel never read is not sent back to the instrument.
    if (!channel)
        return;
    // Anything outside 1 to 3 falls back to CH1: 2 selects CH3, while 7 or a negative number
    // selects CH1.
    const int index = (*channel >= 1 && *channel <= CH4) ? *channel : 0;
    channelGroup_->select(index);
    // Done here as well as in Optch_Click, so the rule holds even if the channel was already
    // selected and no handler ran. CH4 blocks Preset, CH1 to CH3 allow it.
    if (mode1PresetRule)
        cmdPreset->setEnabled(index != CH4);
}

// The position 0 to 2 becomes the signal number 2 to 4. The shadow frame follows the choice even
// when the instrument refuses it.
void frmBeiwAdj::Signal_Click(int index) {
    const auto ims = static_cast<int16_t>(Topo + index);
    doneOrBeep(beep_, colctl_.sem_SetIms(ims));
    fraShadow->setEnabled(ims == Shadow);
}

void frmBeiwAdj::Optch_Click(int index) {
    doneOrBeep(beep_, colctl_.sem_SetFilter(static_cast<int16_t>(index)));
    // CH1 enables Preset in whatever mode; CH2 to CH4 touch it in Mode1 only, where CH3 enables it
    // and CH4 disables it. In other modes they leave it alone.
    if (index == 0)
        cmdPreset->setEnabled(true);
    else if (Option1->isChecked())
        cmdPreset->setEnabled(index != CH4);
}

// ---------------------------------------------------------------------------
// Buttons

void frmBeiwAdj::cmdRangeH_Click() {
    if (!doneOrBeep(beep_, colctl_.sem_SetBeiRange(0)))
        cmdPreset->setEnabled(true);
    highlightOnly({lblrengeH, lblrengeL}, lblrengeH);
    // Has the last word on Preset: outside mode 1 it ends up disabled, whatever the call above
    // returned.
    if (AdjustMode != 1)
        cmdPreset->setEnabled(false);
}

void frmBeiwAdj::cmdRangeL_Click() {
    // A first setting from the result, which the switch below overrides for modes 0, 2, 3 and 4.
    // It lasts only in mode 1.
    cmdPreset->setEnabled(doneOrBeep(beep_, colctl_.sem_SetBeiRange(1)));
    highlightOnly({lblrengeH, lblrengeL}, lblrengeL);
    switch (AdjustMode) {
    case 0:
    case 4:
        cmdPreset->setEnabled(false);
        break;
    // In these modes choosing range L makes Preset available, also after a refusal; range H takes
    // it away again.
    case 2:
    case 3:
        cmdPreset->setEnabled(true);
        break;
    default:
        break;
    }
}

// Unlike the range buttons, the label is marked only if the instrument accepts the value, so a
// refusal keeps the earlier mark.
void frmBeiwAdj::cmdSupp500_Click() {
    if (doneOrBeep(beep_, colctl_.sem_SetSuppress(Suppress500)))
        highlightOnly({Lbl500h, LblB00h}, Lbl500h);
}

void frmBeiwAdj::cmdSuppB00_Click() {
    if (doneOrBeep(beep_, colctl_.sem_SetSuppress(SuppressB00)))
        highlightOnly({Lbl500h, LblB00h}, LblB00h);
}

void frmBeiwAdj::hsbSpr_Change() {
    // The hexadecimal box follows the instrument's report, not the slider.
    doneOrBeep(beep_, colctl_.sem_SetSuppressOff(static_cast<int16_t>(hsbSpr->value())));
}

// The result is not looked at, so a refused step of the slider makes no sound.
void frmBeiwAdj::hsbspot_Change() {
    // The spot size label follows the instrument's report.
    colctl_.sem_SetCLAbsEx(static_cast<int16_t>(hsbspot->value()));
}

void frmBeiwAdj::updShadow_Change() {
    // The box itself holds the current level, so the step starts from the last value reported or
    // set. "10" stepped up gives 10 again, which is still sent; an empty box gives 1 in either
    // direction.
    const int level = beam_signal::stepWithin(txtShadow->text(), updShadow->value() == 1,
                                              ShadowLowest, ShadowHighest);
    // Written before the call, so the new level stays in the box on a refusal until an
    // EV_SHADOW_LEVEL event replaces it.
    txtShadow->setText(QString::number(level));
    doneOrBeep(beep_, colctl_.sem_SetShadowLevel(static_cast<int16_t>(level)));
}

void frmBeiwAdj::cmdCont_Click() {
    doneOrBeep(beep_, colctl_.sem_SetContAbs(FixedContrast));
}

// Reachable only while Preset is enabled, which depends on the mode, range and filter handlers
// above.
void frmBeiwAdj::cmdPreset_Click() {
    doneOrBeep(beep_, colctl_.sem_PresetBeiData());
}

// close() leads through closeEvent to Form_Unload, which makes the same call again; closing from
// the title bar makes it once. A refusal beeps but does not stop the closing.
void frmBeiwAdj::cmdClose_Click() {
    doneOrBeep(beep_, colctl_.sem_CloseBeiAdjustMode());
    close();
}

} // namespace halvorn::madder32
