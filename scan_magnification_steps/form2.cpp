/*
 * Builds and runs a window that walks the operator through eleven adjustment steps, one frame at a
 * time, and passes entries to the instrument through colctl_. The constructor lays out and
 * connects the controls; Form_Load must follow, since it opens the connection, creates the
 * magnification table and starts the first step. A move between steps goes through changeStep to
 * InitStep, which sets mode and range, reads the step's values and ends in CheckAdjustEn. That
 * method decides what can be used from StepNo, MagRange, ScanSpeed and the shown settings, and
 * SemProc repeats it after status events. Step numbers in the code count from 0, one below the
 * captions.
 */
#include "form2.h"

#include "link/call_result.h"
#include "link/colctl.h"
#include "link/event_code.h"
#include "platform/beep.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/number_text.h"
#include "platform/placement.h"
#include "platform/window_places.h"
#include "scan_magnification/adjustment.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace halvorn::larkspur4 {

using larkspur::RangeCount;
using larkspur::RangeX1;
using larkspur::RangeX10;

namespace {

constexpr uint32_t LightGreen = 0x0080FF80;
constexpr uint32_t LightCyan = 0x00FFFF80;
constexpr uint32_t Black = 0x00000000;
const platform::Look Value{.foreColor = LightGreen, .backColor = Black};
const platform::Look RangeValue{.foreColor = LightCyan, .backColor = Black, .border = true};

// These are positions in CmbScan's list as buildControls fills it: Scan3 is its third entry, so
// index 2, and Photo1 follows at 3. The same numbers go to the instrument as speeds, so the list
// cannot be reordered on its own.
constexpr int16_t Photo1 = 3;
constexpr int16_t Photo2 = 4;
constexpr int16_t Scan3 = 2;
// Every step frame has the size of the largest, step 10's.
constexpr int FrameTop = 825;
// The frame ends at 825 + 3045 = 3870 twips, which is where the Info box begins.
constexpr int FrameHeight = 3045;

// Makes control names in the form of an array element, for example "CmdStore(3)".
QString indexed(const char* name, size_t index) {
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index);
}

// Steps whose controls need one setting: the scan-speed list's index and a
// magnification band (both ends included); range -1 takes any range.
struct SingleRule {
    int16_t step;
    int16_t listIndex;
    double lo;
    double hi;
    int16_t range;
};
// Steps 2, 3 and 10 (indexes 1, 2 and 9) have no row, because CheckAdjustEn handles them in
// branches of their own. Equal bounds demand one exact magnification: index 5 works only at 1000,
// and index 10 only at 100 with range x1.
constexpr SingleRule SingleRules[] = {
    {0, Photo2, 140, 1300, -1},  {3, Photo2, 140, 1300, -1},      {4, Photo2, 140, 1300, -1},
    {5, Photo2, 1000, 1000, -1}, {6, Photo2, 140, 1300, -1},      {7, Photo2, 140, 1300, -1},
    {8, Photo1, 140, 1300, -1},  {10, Photo2, 100, 100, RangeX1},
};

// Steps 2 and 3: the magnification at which each range is adjusted.
constexpr double RangeMag[RangeCount] = {100, 1000, 10000, 100000};

// The value boxes: step index, box, spin button, target, quantity.
struct EntryRow {
    int16_t step;
    const char* box;
    const char* spin;
    Target target;
    Quantity quantity;
};
constexpr Target Mag = Target::MagCircuit;
constexpr Target Scan = Target::ScanGenerator;
// entries_ is filled from this table row for row, and buildStepFrame pairs the two by position, so
// their order must stay the same. Within a step the order also picks the heading and the place of
// each box. Step 10's horizontal gain and offset have to come first, since its first two boxes go
// under the range table's columns.
constexpr EntryRow EntryRows[] = {
    {0, "Step1_hoff", "Step1HoffUpDown", Mag, Quantity::HorOffset},
    {0, "Step1_voff", "Step1VoffUpDown", Mag, Quantity::VertOffset},
    {1, "Step2_hgain", "Step2HgainUpDown", Mag, Quantity::HorGain},
    {2, "Step3_vgain", "Step3VgainUpDown", Mag, Quantity::VertGain},
    {3, "Step4_hgain", "Step4HgainUpDown", Scan, Quantity::HorGain},
    {4, "Step5_hoff", "Step5HoffUpDown", Scan, Quantity::HorOffset},
    {5, "Step6_vgain", "Step6VgainUpDown", Mag, Quantity::VertGain},
    {6, "Step7_vgain", "Step7VgainUpDown", Scan, Quantity::VertGain},
    {7, "Step8_voff", "Step8VoffUpDown", Scan, Quantity::VertOffset},
    {8, "Step9_hgain", "Step9HgainUpDown", Scan, Quantity::HorGain},
    {8, "Step9_hoff", "Step9HoffUpDown", Scan, Quantity::HorOffset},
    {9, "Step10_hgain", "Step10HgainUpDown", Scan, Quantity::HorGain},
    {9, "Step10_hoff", "Step10HoffUpDown", Scan, Quantity::HorOffset},
    {9, "Step10_vgain", "Step10VgainUpDown", Scan, Quantity::VertGain},
    {9, "Step10_voff", "Step10VoffUpDown", Scan, Quantity::VertOffset},
    {10, "Step11_hgain", "Step11HgainUpDown", Mag, Quantity::HorGain},
    {10, "Step11_vgain", "Step11VgainUpDown", Mag, Quantity::VertGain},
};

// Headings over the step's value boxes, by step (label name, caption), in
// the order of the step's boxes.
struct Heading {
    const char* name;
    const char* caption;
};
// A step needs at least as many headings here as it has rows in EntryRows, because buildStepFrame
// takes them by a running count without a bounds check.
const std::vector<Heading> StepHeadings[StepCount] = {
    {{"Label14", "HOR offset"}, {"Label15", "VERT offset"}},
    {{"Label38", "HOR gain"}},
    {{"Label16", "VERT gain"}},
    {{"Label26", "HOR gain"}},
    {{"Label17", "HOR offset"}},
    {{"Label27", "VERT gain"}},
    {{"Label28", "VERT gain"}},
    {{"Label29", "VERT offset"}},
    {{"Label31", "HOR gain"}, {"Label30", "HOR offset"}},
    {{"Label33", "HOR gain"},
     {"Label32", "HOR offset"},
     {"Label4", "VERT gain"},
     {"Label1", "VERT offset"}},
    {{"Label3", "HOR gain"}, {"Label2", "VERT gain"}},
};

// The columns of the per-range values (gain, and offset in step 10), in twips.
constexpr int RangeColumnLeft[2] = {1080, 1980};
constexpr int RangeColumnWidth = 900;

// The position in this array is the range number that the option buttons pass to SetMagRange.
const char* const RangeCaptions[RangeCount] = {"x1", "x10", "x100", "x1000"};
// Added to a base name to name the label of a range: "Step2_hgain" and "100" give
// "Step2_hgain100".
const char* const RangeSuffix[RangeCount] = {"1", "10", "100", "1000"};

} // namespace

// Prepares the window without starting the procedure: the connection to the service and the start
// of Timer1 are left to Form_Load.
Form2::Form2(const link::WindowServices& services, QString fontFile)
    : Winsock1(services.messageBox, *this, services.status), colctl_(services.colctl),
      beep_(services.beep), profile_(services.profile), fontFile_(std::move(fontFile)) {
    platform::setUpForm(*this, "Form2", QStringLiteral("Larkspur ADJ"));
    platform::removeMaximizeButton(*this);
    Winsock1.setObjectName(QStringLiteral("Winsock1"));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    platform::setTwipsSize(*client, platform::places::LarkspurSteps.width,
                           platform::places::LarkspurSteps.height);
    // The size just worked out from twips is frozen, so the layout, which uses fixed positions
    // throughout, cannot be stretched.
    client->setFixedSize(client->size());
    buildMenus();
    buildControls(*client);
    // Must come after both build methods, because it uses the control pointers they set. It also
    // means that the texts and indexes set while building do not run any handler.
    connectHandlers();
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(1000);
}

// The data window is created without a parent, so it is deleted here. data_ is a QPointer and
// reads as null if the window has already gone, and deleting null does nothing.
Form2::~Form2() {
    delete data_.data();
}

void Form2::buildMenus() {
    QMenu* steps = menuBar()->addMenu(QStringLiteral("Step"));
    steps->setObjectName(QStringLiteral("STEPS"));
    // The menu has ten entries for eleven steps. The last step, index 10, is reached with NEXT
    // from index 9.
    for (size_t i = 0; i < STEP.size(); ++i) {
        STEP[i] = steps->addAction(QStringLiteral("Step%1").arg(i + 1));
        STEP[i]->setObjectName(QStringLiteral("STEP%1").arg(i + 1));
    }
    QMenu* tool = menuBar()->addMenu(QStringLiteral("Tool"));
    tool->setObjectName(QStringLiteral("TOOL"));
    DATA = tool->addAction(QStringLiteral("Data"));
    DATA->setObjectName(QStringLiteral("DATA"));
}

void Form2::buildControls(QWidget& client) {
    platform::FormBuilder form(client);
    QGroupBox* Frmmag = form.frame("Frmmag", QStringLiteral("Mag"), {0, 0, 1215, 825});
    // The box takes the frame's width, so that " 300000" fits beside its button.
    CmbMag = form.inside(*Frmmag).comboBox("CmbMag", {60, 300, 1095, 330}, true, Value);
    CmbMag->setEditText(QStringLiteral("CmbMag"));
    QGroupBox* Frmscan = form.frame("Frmscan", QStringLiteral("Scan"), {1260, 0, 1095, 825});
    platform::FormBuilder scan = form.inside(*Frmscan);
    CmbScan = scan.comboBox("CmbScan", {60, 210, 975, 315}, false, Value);
    CmbScan->addItems({QStringLiteral("Scan1"), QStringLiteral("Scan2"), QStringLiteral("Scan3"),
                       QStringLiteral("Photo1"), QStringLiteral("Photo2"),
                       QStringLiteral("Photo3")});
    // Filling an empty list makes its first entry current, so the selection is cleared until the
    // instrument's speed is known.
    CmbScan->setCurrentIndex(-1);
    CmdScanReset = scan.button("CmdScanReset", QStringLiteral("reset"), {120, 540, 855, 240});
    CmdAdjust = form.button("CmdAdjust", QStringLiteral("Adjust"), {2385, 90, 612, 732});

    // The entries start without controls, and buildStepFrame sets box and spin for the rows of its
    // step. The full list has to exist before the first frame is built.
    for (const EntryRow& row : EntryRows)
        entries_.push_back({row.step, nullptr, nullptr, row.target, row.quantity});
    for (int16_t step = 0; step < StepCount; ++step)
        buildStepFrame(step, client);

    Info = form.add(new QPlainTextEdit(&client), "Info", {0, 3870, 3030, 1815});
    Info->setReadOnly(true);
    Info->setPlainText(QStringLiteral("Text1"));
    CmdBack = form.button("CmdBack", QStringLiteral("BACK"), {135, 5745, 1215, 375});
    CmdNext = form.button("CmdNext", QStringLiteral("NEXT"), {1560, 5760, 1215, 375});
}

void Form2::buildStepFrame(int16_t step, QWidget& client) {
    platform::FormBuilder form(client);
    const auto s = static_cast<size_t>(step);
    QGroupBox* frame =
        form.frame(qPrintable(indexed("frame1", s)), QStringLiteral("Step%1").arg(step + 1),
                   {0, FrameTop, 3015, FrameHeight});
    frame->setVisible(step == 0);
    frame1[s] = frame;
    platform::FormBuilder in = form.inside(*frame);

    // Rows of value boxes, two to a row: heading above, box, spin on its right.
    const std::vector<Heading>& headings = StepHeadings[s];
    // Indexes 1, 2 and 9 are the steps with a range table. In the others the options pointer in
    // rangeRows_ stays null, and InitStep tests for that.
    const bool ranged = step == 1 || step == 2 || step == 9;
    // Step 10 puts its range table above its boxes; steps 2 and 3 below.
    const int firstRowTop = step == 9 ? 1170 : 240;
    const int rowStep = step == 9 ? 630 : 750;
    size_t n = 0;
    for (size_t e = 0; e < entries_.size(); ++e) {
        if (entries_[e].step != step)
            continue;
        const EntryRow& row = EntryRows[e];
        // Here e runs over the entries of all steps while n counts only this step's boxes, so
        // heading n belongs to the step's box n.
        const Heading& heading = headings[n];
        if (step == 9 && n < 2) {
            // The horizontal gain and offset head the range table's two
            // columns, and their boxes stand at the foot of those columns.
            const int left = RangeColumnLeft[n];
            in.label(heading.name, QString::fromLatin1(heading.caption),
                     {left, 180, RangeColumnWidth, 225});
            entries_[e].box = in.textBox(row.box, {left, 1440, 600, 315}, Value);
            entries_[e].spin = in.upDown(row.spin, {left + 600, 1425, 240, 345});
            ++n;
            continue;
        }
        const int left = n % 2 == 0 ? 240 : 1560;
        // Two boxes share a row. Step 10's third and fourth boxes have n = 2 and 3, so both get
        // 1170 + 1 * 630 = 1800; the boxes themselves start at 2040 and end at 2355, just above
        // the SRT line at 2400.
        const int rowTop = firstRowTop + int(n / 2) * rowStep;
        in.label(heading.name, QString::fromLatin1(heading.caption),
                 {left - 120, rowTop, 1320, 225});
        entries_[e].box = in.textBox(row.box, {left, rowTop + 240, 732, 315}, Value);
        entries_[e].spin = in.upDown(row.spin, {left + 750, rowTop + 225, 240, 345});
        ++n;
    }

    if (ranged) {
        RangeRow& rr = rangeRows_[s];
        rr.options = new platform::OptionGroup(platform::SelectRun::OnChange, this);
        const char* optName = step == 1 ? "Step2_opt" : step == 2 ? "Step3_opt" : "Step10_opt";
        const char* gainName = step == 1   ? "Step2_hgain"
                               : step == 2 ? "Step3_vgain"
                                           : "Step10_hgain";
        // In steps 2 and 3 the rows start at 1020, 1290, 1560 and 1830, below the value box that
        // ends at 795. In step 10 they start at 420, 660, 900 and 1140, and the last ends at 1380,
        // above the boxes at 1440.
        const int top0 = step == 9 ? 420 : 1020;
        // Step 10's rows stand edge to edge, each label as high as its row.
        const int pitch = step == 9 ? 240 : 270;
        const int labelHeight = step == 9 ? 240 : 255;
        for (size_t r = 0; r < RangeCount; ++r) {
            const int top = top0 + int(r) * pitch;
            QRadioButton* o =
                in.option(qPrintable(indexed(optName, r)), QString::fromLatin1(RangeCaptions[r]),
                          {120, top, 900, 240});
            const auto index = static_cast<int16_t>(r);
            // Step and range number are captured by value, because the loop's variables are gone
            // by the time the option is clicked.
            rr.options->add(o, [this, step, index] { StepOpt_Click(step, index); });
            rr.gain[r] = in.label(
                qPrintable(QString::fromLatin1(gainName) + QString::fromLatin1(RangeSuffix[r])),
                QStringLiteral("Label41"), {RangeColumnLeft[0], top, 780, labelHeight}, RangeValue);
            if (step == 9)
                rr.offset[r] = in.label(
                    qPrintable(QStringLiteral("Step10_hoff") + QString::fromLatin1(RangeSuffix[r])),
                    QStringLiteral("Label41"), {RangeColumnLeft[1], top, 780, labelHeight},
                    RangeValue);
        }
    }

    if (step == 6) {
        // The calculator row reads from left to right as value x current size / wanted size. The
        // number texts given here are starting contents: InitStep replaces the first and
        // Timer1_Timer the second when their reads succeed.
        lblStep7_1 = in.label("lblStep7_1", QStringLiteral("3528"), {120, 1860, 615, 315});
        in.label("Label7", QStringLiteral("x"), {780, 1920, 195, 255});
        lblStep7_2 = in.label("lblStep7_2", QStringLiteral("57.2"), {960, 1860, 615, 315});
        in.label("Label8", QStringLiteral("um"), {1440, 2160, 315, 195});
        in.label("Label10", QStringLiteral("/"), {1680, 1920, 195, 255});
        txtSize = in.textBox("txtSize", {1860, 1860, 732, 315});
        txtSize->setText(QStringLiteral("51.0"));
        Step7CalcUpDown = in.upDown("Step7CalcUpDown", {2595, 1845, 240, 345});
        in.label("Label11", QStringLiteral("um"), {2460, 2160, 315, 195});
        // The result has up to fifteen digits: it takes the row's width left
        // of the button, its "=" at the row's start.
        in.label("Label13", QStringLiteral("="), {120, 2520, 195, 255});
        lblStep7_3 = in.label("lblStep7_3", QString(), {360, 2520, 2235, 315});
        cmdCalc = in.button("cmdCalc", QStringLiteral("="), {2640, 2520, 315, 270});
    }
    if (step == 9) {
        // The SCAN buttons end where RESET ends, clear of the frame's line.
        ChkSrt = in.checkBox("ChkSrt", QStringLiteral("SRT"), {120, 2400, 630, 255});
        for (size_t i = 0; i < CmdScan1.size(); ++i)
            CmdScan1[i] =
                in.button(qPrintable(indexed("CmdScan1", i)), QStringLiteral("SCAN%1").arg(i + 1),
                          {780 + int(i) * 705, 2400, 690, 255});
    }

    // The step 7 calculator fills the frame's foot; its buttons go above it.
    const int buttonTop = step == 6 ? 1380 : FrameHeight - 330;
    CmdStore[s] = in.button(qPrintable(indexed("CmdStore", s)), QStringLiteral("STORE"),
                            {120, buttonTop, 1290, 285});
    CmdReset[s] = in.button(qPrintable(indexed("CmdReset", s)), QStringLiteral("RESET"),
                            {1605, buttonTop, 1290, 285});
}

void Form2::connectHandlers() {
    // This helper is kept in a member because Form_Load and SemProc also select a speed through
    // it.
    scanSelection_ = new platform::ComboSelection(
        CmbScan, platform::SelectRun::OnChange, [this] { CmbScan_Click(); }, this);
    new platform::ComboSelection(
        CmbMag, platform::SelectRun::OnChange, [this] { CmbMag_Click(); }, this);
    connect(CmdScanReset, &QPushButton::clicked, this, &Form2::CmdScanReset_Click);
    connect(CmdAdjust, &QPushButton::clicked, this, &Form2::CmdAdjust_Click);
    connect(CmdBack, &QPushButton::clicked, this, &Form2::CmdBack_Click);
    connect(CmdNext, &QPushButton::clicked, this, &Form2::CmdNext_Click);
    connect(ChkSrt, &QCheckBox::clicked, this, &Form2::ChkSrt_Click);
    connect(cmdCalc, &QPushButton::clicked, this, &Form2::cmdCalc_Click);
    connect(Step7CalcUpDown, &platform::UpDown::changed, this, &Form2::Step7CalcUpDown_Change);
    connect(DATA, &QAction::triggered, this, &Form2::DATA_Click);
    connect(&Timer1, &QTimer::timeout, this, &Form2::Timer1_Timer);
    for (size_t i = 0; i < CmdScan1.size(); ++i)
        connect(CmdScan1[i], &QPushButton::clicked, this,
                [this, i] { CmdScan1_Click(static_cast<int16_t>(i)); });
    for (size_t i = 0; i < STEP.size(); ++i)
        connect(STEP[i], &QAction::triggered, this,
                [this, i] { STEP_Click(static_cast<int16_t>(i)); });
    for (size_t i = 0; i < StepCount; ++i) {
        const auto index = static_cast<int16_t>(i);
        connect(CmdStore[i], &QPushButton::clicked, this, [this, index] { CmdStore_Click(index); });
        connect(CmdReset[i], &QPushButton::clicked, this, [this, index] { CmdReset_Click(index); });
    }
    // The lambdas hold references to elements of entries_, so the vector must not grow, shrink or
    // be reordered once this has run.
    for (const Entry& entry : entries_) {
        connect(entry.box, &QLineEdit::returnPressed, this, [this, &entry] {
            // 13 is the carriage return code, the one key that Entry_KeyPress acts on.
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
    platform::fixToMenuAndClient(*this);
    platform::placeInCorner(*this, platform::Corner::BottomRight);

    // InitStep uses this flag to choose the language of the instruction texts. An empty file name
    // counts as no font and is not looked up.
    JpText = !fontFile_.isEmpty() && QFile::exists(fontFile_) ? 1 : 0;
    Info->setFont(instructionFont(JpText != 0));

    Winsock1.connectToService();
    link::keepOnFailure(LastResult, colctl_.sem_SetLarkspurAdj(1));
    // Has to exist before InitStep, because SetMagRange leaves the magnification list unfilled
    // while there is no table.
    magTable_.emplace();
    // A speed the list does not have leaves it without a selection.
    if (const auto speed = colctl_.sem_GetScanSpeedEx())
        scanSelection_->select(*speed);
    // Becomes -1 when the list has no selection. No enabling rule matches that, so the adjustment
    // controls stay off until a speed is selected.
    ScanSpeed = static_cast<int16_t>(CmbScan->currentIndex());

    // Set before InitStep, because CheckAdjustEn goes by StepNo and not by the step passed to
    // InitStep.
    StepNo = 0;
    frame1[0]->show();
    InitStep(StepNo);
    CmdNext->setEnabled(true);
    CmdBack->setEnabled(false);
    Timer1.start();
}

void Form2::Form_Unload() {
    // Stopped first, so that no timer tick asks for the current size after the adjustment has been
    // unloaded.
    Timer1.stop();
    larkspur::unloadAdjustment(colctl_, LastResult);
}

void Form2::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

// ---------------------------------------------------------------------------
// Status events

void Form2::SemProc(int32_t& lval, int16_t& ival) {
    switch (ival) {
    case link::EV_MAGNIFICATION:
        // Changes only the text. The enabling rules read the magnification from this text, so the
        // check at the end of the method sees the new value.
        CmbMag->setEditText(platform::numberText(lval));
        break;
    case link::EV_SCAN_SPEED_INDEX:
        // A speed the list does not have keeps the selection and the speed.
        if (lval >= 0 && lval < CmbScan->count()) {
            // Six entries allow 0 to 5; an event with 6 or -1 changes nothing here.
            scanSelection_->select(int(lval));
            ScanSpeed = static_cast<int16_t>(lval);
            // Read again because step 10 takes its values at ScanSpeed, so what it shows belongs
            // to the speed just left.
            DisplayData(StepNo);
        }
        break;
    default:
        break;
    }
    CheckAdjustEn();
}

void Form2::Timer1_Timer() {
    // On a failed read both CurSize and the label keep their last contents.
    if (!link::keepOnFailure(CurSize, colctl_.sem_GetLarkspurAdjCurSize(1)))
        return;
    // Seven characters are kept by cutting, not by rounding: "57.234567" becomes "57.2345".
    // cmdCalc_Click takes its size from this label and so works with the cut number.
    lblStep7_2->setText(platform::numberText(CurSize).left(7));
}

// ---------------------------------------------------------------------------
// Magnification, range and scan speed

void Form2::Range10MagList() {
    if (magTable_)
        larkspur::fillRangeList(*CmbMag, *magTable_, RangeX10);
}

// Stores the range, sends it and brings the magnification list and text into line with it.
// MagRange must be current before stepReads is called, since the steps with chosen ranges read
// their boxes at it.
void Form2::SetMagRange(int16_t range) {
    MagRange = range;
    colctl_.sem_SetMagRange(range);
    if (magTable_)
        larkspur::fillRangeList(*CmbMag, *magTable_, range);
    link::keepOnFailure(MagValue, colctl_.sem_GetMag());
    // Written after the list has been refilled, so that the value read from the instrument is what
    // remains in the edit field.
    CmbMag->setEditText(platform::numberText(MagValue));
}

// Sends the magnification typed or picked. The instrument takes whole numbers, and halves go to
// the even neighbour: 1000.5 is sent as 1000 and 1001.5 as 1002.
void Form2::CmbMag_Click() {
    const double mag = shownMag();
    // Outside the range's bounds nothing is sent, so there is nothing to refuse.
    if (!larkspur::magWithinRange(mag, MagRange))
        return;
    const auto r = colctl_.sem_SetMagAbs(static_cast<int32_t>(platform::roundHalfEven(mag)));
    if (r)
        LastResult = *r;
    // No answer and the answer 0 are treated alike: a beep, and the text goes back to MagValue,
    // the last reading taken by SetMagRange. LastResult changes only if there was an answer.
    if (!r || *r == 0) {
        beep_.beep();
        CmbMag->setEditText(platform::numberText(MagValue));
    }
}

void Form2::CmbScan_Click() {
    ScanSpeed = static_cast<int16_t>(CmbScan->currentIndex());
    link::keepOnFailure(LastResult, colctl_.sem_SetScanSpeedEx(ScanSpeed));
}

void Form2::CmdScanReset_Click() {
    larkspur::scanReset(colctl_, LastResult);
}

void Form2::CmdScan1_Click(int16_t index) {
    // Sends speed 0, 1 or 2 but leaves the list and ScanSpeed alone; they follow when SemProc
    // receives the scan speed event.
    link::keepOnFailure(LastResult, colctl_.sem_SetScanSpeedEx(index));
}

void Form2::CmdAdjust_Click() {
    colctl_.sem_SetLarkspurAdjPresetMode();
}

// The check box is in step 10's frame, so it is clicked while index 9 is shown. Ticking it opens
// the way to the last step, and it is also a condition for the vertical gain controls.
void Form2::ChkSrt_Click() {
    CmdNext->setEnabled(ChkSrt->isChecked());
    CheckAdjustEn();
}

void Form2::CmdStore_Click(int16_t index) {
    // The instrument numbers the steps from 10, so index 3 is sent as 13. InitStep and the cancel
    // calls add the same offset.
    link::keepOnFailure(LastResult, colctl_.sem_PresetLarkspurAdjData(StepNo + 10));
    // Only the steps with a label for each range are read again after a store.
    if (index == 1 || index == 2 || index == 9)
        DisplayData(index);
}

void Form2::CmdReset_Click(int16_t index) {
    colctl_.sem_CancelLarkspurAdjData(StepNo + 10);
    // Reading back after the cancel replaces the discarded numbers in the boxes.
    DisplayData(index);
}

void Form2::DATA_Click() {
    // data_ becomes null by itself when the window is destroyed, and then a new one is made.
    // Otherwise the existing window is shown again and brought to the front.
    if (!data_) {
        data_ = new Form1(profile_);
        data_->Form_Load();
    }
    data_->show();
    data_->raise();
}

// ---------------------------------------------------------------------------
// Step sequence

void Form2::InitStep(int16_t step) {
    link::keepOnFailure(LastResult, colctl_.sem_SetLarkspurAdjMode(step + 10));
    if (step >= 0 && step < StepCount) {
        Info->setPlainText(stepText(step, JpText != 0));
        // Comes before the reads, because stepReads takes the range of steps 2, 3, 10 and 11 from
        // MagRange. Step 11 (index 10) starts at x1, the range its rule requires.
        SetMagRange(step == 10 ? RangeX1 : RangeX10);
        const auto s = static_cast<size_t>(step);
        if (rangeRows_[s].options)
            rangeRows_[s].options->select(int{RangeX10});
        // Errors ignored: a read that fails leaves its control, the rest go on.
        runReads(stepReads(step), false);
        if (step == 6)
            copyStep7Value();
    }
    CheckAdjustEn();
}

// Moves to step t, which must be a valid index because frame1 is not checked here. Choosing the
// step already shown also passes through, so its data is cancelled and it is loaded afresh.
void Form2::changeStep(int16_t t) {
    // Must run while StepNo is still the old step. Going from index 3 to 4 cancels 13 here, and
    // InitStep then sets mode 14.
    colctl_.sem_CancelLarkspurAdjData(StepNo + 10);
    frame1[static_cast<size_t>(StepNo)]->hide();
    StepNo = t;
    frame1[static_cast<size_t>(StepNo)]->show();
    InitStep(StepNo);
}

void Form2::STEP_Click(int16_t index) {
    changeStep(index);
    CmdNext->setEnabled(index != 9);
    CmdBack->setEnabled(index != 0);
}

void Form2::CmdBack_Click() {
    if (StepNo <= 0)
        return;
    const auto t = static_cast<int16_t>(StepNo - 1);
    changeStep(t);
    // NEXT may have been turned off at index 9 or 10. Going back to 8 always turns it on, while
    // going back from 10 to 9 does so only with SRT ticked.
    if (t == 8 || (t == 9 && ChkSrt->isChecked()))
        CmdNext->setEnabled(true);
    if (t == 0)
        CmdBack->setEnabled(false);
}

void Form2::CmdNext_Click() {
    // The enabled state is tested as well as the index, so a direct call to this public method
    // cannot pass step 10 while NEXT is off.
    if (!CmdNext->isEnabled() || StepNo >= StepCount - 1)
        return;
    const auto t = static_cast<int16_t>(StepNo + 1);
    changeStep(t);
    // Index 9 lets the operator go on only with SRT ticked, and nothing follows index 10.
    if ((t == 9 && !ChkSrt->isChecked()) || t == 10)
        CmdNext->setEnabled(false);
    if (t == 1)
        CmdBack->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Step data

std::vector<Form2::Read> Form2::rangeLabelReads(int16_t step) const {
    std::vector<Read> reads;
    const RangeRow& rr = rangeRows_[static_cast<size_t>(step)];
    for (int16_t r = 0; r < RangeCount; ++r) {
        const auto i = static_cast<size_t>(r);
        if (step == 1)
            reads.push_back({rr.gain[i], Mag, Quantity::HorGain, r, 0});
        else if (step == 2)
            reads.push_back({rr.gain[i], Mag, Quantity::VertGain, r, 0});
        else if (step == 9) {
            reads.push_back({rr.gain[i], Scan, Quantity::HorGain, r, ScanSpeed});
            reads.push_back({rr.offset[i], Scan, Quantity::HorOffset, r, ScanSpeed});
        }
    }
    return reads;
}

std::vector<Form2::Read> Form2::stepReads(int16_t step) const {
    if (step < 0 || step >= StepCount)
        return {};
    // Labels come before boxes, so when DisplayData stops at a failed label the boxes keep their
    // old contents.
    std::vector<Read> reads = rangeLabelReads(step);
    // The range and speed each step reads its boxes at: most steps at fixed
    // ones, steps 2, 3, 10 and 11 at the chosen range, step 10 at the speed.
    int16_t range = RangeX10;
    int16_t speed = Photo2;
    if (step == 1 || step == 2 || step == 9 || step == 10)
        range = MagRange;
    if (step == 8)
        speed = Photo1;
    if (step == 9)
        speed = ScanSpeed;
    // For index 8 this gives two reads, gain and offset, at range x10 and speed Photo1. For index
    // 9 it adds four boxes to the eight labels, twelve reads in all.
    for (const Entry& e : entries_)
        if (e.step == step)
            reads.push_back({e.box, e.target, e.quantity, range, speed});
    return reads;
}

bool Form2::runReads(const std::vector<Read>& reads, bool stopOnFailure) {
    bool allRead = true;
    for (const Read& read : reads) {
        int16_t value = 0;
        if (!larkspur::readValue(colctl_, read.target, read.quantity, read.range, read.speed,
                                 value)) {
            allRead = false;
            if (stopOnFailure)
                return false;
            continue;
        }
        const QString text = platform::numberText(value);
        // The target is either a box or a label, and the cast finds out which. Setting a box's
        // text this way does not emit returnPressed, so the value just read is not sent back.
        if (auto* box = qobject_cast<QLineEdit*>(read.into))
            box->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(read.into))
            label->setText(text);
    }
    return allRead;
}

void Form2::copyStep7Value() {
    // The calculator takes its first number from this label, so the copy has to follow each change
    // of the box.
    lblStep7_1->setText(box("Step7_vgain")->text());
}

bool Form2::DisplayData(int16_t step) {
    // A failing read ends it, leaving what it had shown.
    if (!runReads(stepReads(step), true))
        return false;
    if (step == 6)
        copyStep7Value();
    return true;
}

// Changes the range in steps 2, 3 and 10. SetMagRange comes first because the box reads are made
// at the new MagRange.
void Form2::StepOpt_Click(int16_t step, int16_t index) {
    SetMagRange(index);
    runReads(rangeLabelReads(step), false);
    if (index >= 0 && index < RangeCount) {
        // stepReads also returns the labels, which have just been read, so only the reads into
        // boxes are kept for the second pass.
        std::vector<Read> boxes;
        for (const Read& read : stepReads(step))
            if (qobject_cast<QLineEdit*>(read.into))
                boxes.push_back(read);
        runReads(boxes, false);
    }
    CheckAdjustEn();
}

// ---------------------------------------------------------------------------
// Enabling

double Form2::shownMag() const {
    return platform::leadingNumber(CmbMag->currentText());
}

void Form2::enable(const std::vector<QWidget*>& controls, bool enabled) {
    for (QWidget* w : controls)
        w->setEnabled(enabled);
}

// Finds a box by its control name. The names used with this and spin() must match those in
// EntryRows, which buildStepFrame gives to the controls.
QLineEdit* Form2::box(const char* name) const {
    return platform::control<QLineEdit>(*this, name);
}

platform::UpDown* Form2::spin(const char* name) const {
    return platform::control<platform::UpDown>(*this, name);
}

std::vector<QWidget*> Form2::adjustSet(int16_t step) const {
    const auto s = static_cast<size_t>(step);
    std::vector<QWidget*> set{CmdStore[s], CmdReset[s]};
    for (const Entry& e : entries_)
        if (e.step == step) {
            set.push_back(e.box);
            set.push_back(e.spin);
        }
    return set;
}

// Sets the enabled state of the current step's controls. It goes by what the window shows, without
// asking the instrument, so it has to run after each change of magnification text, range, speed or
// step.
void Form2::CheckAdjustEn() {
    if (StepNo < 0 || StepNo >= StepCount)
        return;
    const double m = shownMag();
    const int listIndex = CmbScan->currentIndex();

    // The speed, the band and the range must all fit. At index 0 with Photo2 selected, 1300
    // enables the controls and 1301 disables them; a rule range of -1 skips the range test.
    for (const SingleRule& rule : SingleRules)
        if (rule.step == StepNo) {
            enable(adjustSet(StepNo), listIndex == rule.listIndex && m >= rule.lo && m <= rule.hi &&
                                          (rule.range < 0 || MagRange == rule.range));
            return;
        }

    if (StepNo == 1 || StepNo == 2) {
        // One rule for both frames; Store and Reset of the current step.
        int matched = -1;
        // Magnification and range must belong together exactly. At Photo2, 10000 with range x100
        // gives matched = 2, while 10001, or 10000 with range x10, leaves -1 and turns everything
        // off.
        if (listIndex == Photo2)
            for (int r = 0; r < RangeCount; ++r)
                if (m == RangeMag[r] && MagRange == r)
                    matched = r;
        const auto s = static_cast<size_t>(StepNo);
        enable({CmdStore[s], CmdReset[s], box("Step2_hgain"), box("Step3_vgain"),
                spin("Step2HgainUpDown"), spin("Step3VgainUpDown")},
               matched >= 0);
        // Only the label of the matching range is enabled; with -1 none is.
        for (size_t r = 0; r < RangeCount; ++r) {
            rangeRows_[1].gain[r]->setEnabled(int(r) == matched);
            rangeRows_[2].gain[r]->setEnabled(int(r) == matched);
        }
        return;
    }

    // Step 10. Block A, by the window's scan speed.
    const RangeRow& rr = rangeRows_[9];
    // Store and Reset are in this group, so in step 10 they follow the horizontal rule and not the
    // vertical ones.
    const std::vector<QWidget*> horizontal{
        CmdStore[9],         CmdReset[9],       spin("Step10HgainUpDown"), spin("Step10HoffUpDown"),
        box("Step10_hgain"), box("Step10_hoff")};
    const std::vector<QWidget*> vertOffset{spin("Step10VoffUpDown"), box("Step10_voff")};
    const std::vector<QWidget*> vertGain{spin("Step10VgainUpDown"), box("Step10_vgain")};
    const bool inBand = larkspur::magWithinRange(m, MagRange);
    // Enables the gain and offset labels of one range among the first upTo ranges. Passing -1 as
    // selected disables them all.
    auto showRangeLabels = [&](int upTo, int selected) {
        for (int r = 0; r < upTo; ++r) {
            rr.gain[size_t(r)]->setEnabled(r == selected);
            rr.offset[size_t(r)]->setEnabled(r == selected);
        }
    };
    // Scan1 and Scan2 offer all four ranges. The vertical offset is narrower than the horizontal
    // controls: it needs range x10 and 140 to 1300.
    if (ScanSpeed == 0 || ScanSpeed == 1) {
        enable(horizontal, inBand);
        showRangeLabels(RangeCount, inBand ? MagRange : -1);
        enable(vertOffset, MagRange == RangeX10 && m >= 140 && m <= 1300);
        for (int r = 0; r < RangeCount; ++r)
            rr.options->button(r)->setEnabled(true);
    } else if (ScanSpeed == Scan3) {
        // Scan3 works with the first two ranges only, so the options and labels of x100 and x1000
        // are switched off below.
        const bool on = inBand && (MagRange == 0 || MagRange == 1);
        enable(horizontal, on);
        showRangeLabels(2, on ? MagRange : -1);
        enable({spin("Step10VoffUpDown")}, false);
        for (int r = 0; r < RangeCount; ++r)
            rr.options->button(r)->setEnabled(r < 2);
        enable({box("Step10_voff"), rr.gain[2], rr.gain[3], rr.offset[2], rr.offset[3]}, false);
    } else {
        // The photo speeds, and -1 for no selection, leave nothing to adjust in block A, not even
        // the range options.
        enable(horizontal, false);
        enable(vertOffset, false);
        showRangeLabels(RangeCount, -1);
        for (int r = 0; r < RangeCount; ++r)
            rr.options->button(r)->setEnabled(false);
    }
    // Block B, the SRT rule.
    if (m >= 18 && m <= 130 && MagRange == RangeX1 && ChkSrt->isChecked() && ScanSpeed >= 0 &&
        ScanSpeed <= 2) {
        // Runs after block A because it can overrule it. With SRT ticked, Scan3, range x1 and
        // magnification 100, block A has turned the vertical offset off, and this turns it on
        // together with the vertical gain.
        enable(vertGain, true);
        enable(vertOffset, true);
    } else {
        // Only the gain is turned off here, so the vertical offset keeps the state block A gave
        // it.
        enable(vertGain, false);
    }
}

// ---------------------------------------------------------------------------
// Value entry

int16_t& Form2::stepped(Quantity quantity) {
    switch (quantity) {
    case Quantity::HorGain:
        return HorGainValue;
    case Quantity::HorOffset:
        return HorOffsetValue;
    case Quantity::VertGain:
        return VertGainValue;
    case Quantity::VertOffset:
        break;
    }
    return VertOffsetValue;
}

// Sends a typed value when Enter is pressed. The upper limit depends on the entry's target only,
// not on its quantity.
void Form2::Entry_KeyPress(const Entry& entry, int16_t& KeyAscii) {
    if (KeyAscii != 13)
        return;
    // A number outside the range is limited, not refused.
    const int16_t value = larkspur::limitTypedValue(*entry.box, larkspur::upperLimit(entry.target));
    entryDone(entry, larkspur::setValue(colctl_, entry.target, entry.quantity, value));
}

void Form2::Entry_Change(const Entry& entry) {
    // A spin value of 1 means up, and anything else counts as down. The instrument gets the
    // direction as 1 or -1, not the number now in the box.
    const bool up = entry.spin->value() == 1;
    larkspur::stepBoxValue(*entry.box, up, larkspur::upperLimit(entry.target),
                           stepped(entry.quantity));
    // The instrument steps from its own value, also at the limit.
    entryDone(entry, larkspur::stepValue(colctl_, entry.target, entry.quantity, up ? 1 : -1));
}

// Common end of typed and stepped entries. An empty result leaves LastResult alone but still
// beeps, because an empty optional compares unequal to 1.
void Form2::entryDone(const Entry& entry, std::optional<int16_t> result) {
    if (result)
        LastResult = *result;
    // Only exactly 1 is done.
    if (result != int16_t{1})
        beep_.beep();
    // Done whatever the result, since the box text may have changed even when the instrument did
    // not accept the value.
    if (entry.step == 6)
        copyStep7Value();
}

void Form2::Step7CalcUpDown_Change() {
    // Steps the wanted size with 100 as the upper limit. It changes only the calculator, and
    // nothing is sent to the instrument.
    larkspur::stepBoxValue(*txtSize, Step7CalcUpDown->value() == 1, 100, CalcValue);
}

// Scales the shown value by current size over wanted size. With the starting texts, 3528 * 57.2 /
// 51.0 gives 3956.89411764706.
void Form2::cmdCalc_Click() {
    const double size = platform::leadingNumber(lblStep7_2->text());
    const double wanted = platform::leadingNumber(txtSize->text());
    const double data = platform::leadingNumber(lblStep7_1->text());
    // No size wanted gives no result rather than an infinity.
    if (wanted == 0) {
        lblStep7_3->clear();
        return;
    }
    // The format keeps up to fifteen significant digits and drops trailing zeros, so a whole
    // result is shown without a decimal point.
    lblStep7_3->setText(QString::number(data * size / wanted, 'g', 15));
}

} // namespace halvorn::larkspur4
