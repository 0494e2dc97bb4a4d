/*
 * Describes the nine panels as constant tables and puts each on the shared ServicePanel frame. A
 * Design joins a panel's controls, its reads at load and its routes for status codes; these refer
 * to controls by name string, so a renamed control must change in all of them and in the
 * constructor. The frame builds the controls first, then the subclass constructor looks up typed
 * pointers to them. frmLC and frmZSensor add steps of their own, while the other panels are data
 * alone. createPanel() finds a class by its design name.
 */
#include "service_panels/panels.h"

#include "link/event_code.h"
#include "platform/beep.h"
#include "platform/controls.h"
#include "platform/window_places.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <stdexcept>
#include <string>

namespace halvorn::service_panels {

using namespace design;
using link::Colctl;
namespace places = platform::places;

namespace {

// Control sizes shared by the rows of every panel, in twips.
constexpr int BoxHeight = 285;
constexpr int LabelHeight = 255;
constexpr int UpDownWidth = 255;
constexpr int SliderHeight = 255;

// One row of the panels with a label, a value box and a spin button.
constexpr int rowTop(int row) {
    // Rows lie 420 twips apart: rowTop(0) is 150 and rowTop(2) is 990. Boxes start 30 twips above
    // the row top because they are 30 taller than captions, so both end level: 120 + 285 and 150 +
    // 255 are both 405.
    return 150 + 420 * row;
}

// ---- frmOL ------------------------------------------------------------------

constexpr Control OLControls[] = {
    caption("W D", 120, rowTop(0), 735, LabelHeight),
    display("lblWD", 960, rowTop(0) - 30, 990, BoxHeight),
    caption("Coarse", 120, rowTop(1), 735, LabelHeight),
    valueBox("txtOL(0)", 960, rowTop(1) - 30, 735, BoxHeight, &Colctl::sem_SetOLCrsAbs,
             &Colctl::sem_GetOLCrs),
    upDown("updCrs", 1695, rowTop(1) - 30, UpDownWidth, BoxHeight, &Colctl::sem_SetOLCrsRel),
    caption("Fine", 120, rowTop(2), 735, LabelHeight),
    valueBox("txtOL(1)", 960, rowTop(2) - 30, 735, BoxHeight, &Colctl::sem_SetOLFineAbs,
             &Colctl::sem_GetOLFine),
    upDown("updFine", 1695, rowTop(2) - 30, UpDownWidth, BoxHeight, &Colctl::sem_SetOLFineRel),
};
// The nullptr fills the slider field so that the Show after it can be given. The distance arrives
// in tenths of a millimetre: a reading of 85 is shown as "9mm".
constexpr LoadRead OLLoads[] = {
    {&Colctl::sem_GetWD, "lblWD", nullptr, Show::WorkingDistance},
    {&Colctl::sem_GetOLCrs, "txtOL(0)"},
    {&Colctl::sem_GetOLFine, "txtOL(1)"},
};
// The Show of lblWD must match the one in OLLoads, or the label would change its format at the
// first status event.
constexpr Route OLRoutes[] = {
    {link::EV_OL_COARSE, "txtOL(0)"},
    {link::EV_OL_FINE, "txtOL(1)"},
    {link::EV_WD, "lblWD", Show::WorkingDistance},
};

// ---- frmCL ------------------------------------------------------------------

constexpr Control CLControls[] = {
    caption("Spot size", 120, rowTop(0), 855, LabelHeight),
    display("lblSpot", 1080, rowTop(0) - 30, 495, BoxHeight),
    valueBox("txtCL2", 120, rowTop(1) - 30, 1455, BoxHeight, &Colctl::sem_SetCLAbs,
             &Colctl::sem_GetCL),
    slider("hsbSpot", 120, rowTop(2), 1455, SliderHeight, &Colctl::sem_SetCLAbsEx,
           {0, 9999, 1, 100}),
};
// The slider is a target of its own here, not the second target of txtCL2, because it takes its
// value from a different getter.
constexpr LoadRead CLLoads[] = {
    {&Colctl::sem_GetSpotSize, "lblSpot"},
    {&Colctl::sem_GetCL, "txtCL2"},
    // The slider works on the library's 0..9999 scale of the same lens.
    {&Colctl::sem_GetCLEx, "hsbSpot"},
};
// No event moves the slider: it keeps what was read at load or set since.
constexpr Route CLRoutes[] = {
    {link::EV_SPOT_SIZE, "lblSpot"},
    {link::EV_CL, "txtCL2"},
};

// ---- frmGun -----------------------------------------------------------------

constexpr Control GunControls[] = {
    caption("Tilt X", 120, rowTop(0), 855, LabelHeight),
    valueBox("txtAlignment(0)", 1080, rowTop(0) - 30, 855, BoxHeight,
             &Colctl::sem_SetGunAlinTiltXAbs, &Colctl::sem_GetGunAlinTiltX),
    upDown("updTiltX", 1935, rowTop(0) - 30, UpDownWidth, BoxHeight,
           &Colctl::sem_SetGunAlinTiltXRel),
    caption("Tilt Y", 120, rowTop(1), 855, LabelHeight),
    valueBox("txtAlignment(1)", 1080, rowTop(1) - 30, 855, BoxHeight,
             &Colctl::sem_SetGunAlinTiltYAbs, &Colctl::sem_GetGunAlinTiltY),
    upDown("updTiltY", 1935, rowTop(1) - 30, UpDownWidth, BoxHeight,
           &Colctl::sem_SetGunAlinTiltYRel),
    caption("Shift X", 120, rowTop(2), 855, LabelHeight),
    valueBox("txtAlignment(2)", 1080, rowTop(2) - 30, 855, BoxHeight,
             &Colctl::sem_SetGunAlinShiftXAbs, &Colctl::sem_GetGunAlinShiftX),
    upDown("updShiftX", 1935, rowTop(2) - 30, UpDownWidth, BoxHeight,
           &Colctl::sem_SetGunAlinShiftXRel),
    caption("Shift Y", 120, rowTop(3), 855, LabelHeight),
    valueBox("txtAlignment(3)", 1080, rowTop(3) - 30, 855, BoxHeight,
             &Colctl::sem_SetGunAlinShiftYAbs, &Colctl::sem_GetGunAlinShiftY),
    upDown("updShiftY", 1935, rowTop(3) - 30, UpDownWidth, BoxHeight,
           &Colctl::sem_SetGunAlinShiftYRel),
};
// The number in brackets is only part of the control's name, not a subscript; the four names must
// match GunControls letter for letter.
constexpr LoadRead GunLoads[] = {
    {&Colctl::sem_GetGunAlinTiltX, "txtAlignment(0)"},
    {&Colctl::sem_GetGunAlinTiltY, "txtAlignment(1)"},
    {&Colctl::sem_GetGunAlinShiftX, "txtAlignment(2)"},
    {&Colctl::sem_GetGunAlinShiftY, "txtAlignment(3)"},
};
constexpr Route GunRoutes[] = {
    {link::EV_GUN_TILT_X, "txtAlignment(0)"},
    {link::EV_GUN_TILT_Y, "txtAlignment(1)"},
    {link::EV_GUN_SHIFT_X, "txtAlignment(2)"},
    {link::EV_GUN_SHIFT_Y, "txtAlignment(3)"},
};

// ---- frmLC ------------------------------------------------------------------

constexpr Control LCControls[] = {
    caption("L.C", 120, rowTop(0), 495, LabelHeight),
    display("lblLC", 720, rowTop(0) - 30, 855, BoxHeight),
    button("cmdHT", "HT", 1680, rowTop(0) - 60, 495, 345),
    caption("Filament", 120, rowTop(1), 855, LabelHeight),
    valueBox("txtFila", 1080, rowTop(1) - 30, 1095, BoxHeight, &Colctl::sem_SetFilaAbs,
             &Colctl::sem_GetFila),
    slider("hsbFila", 120, rowTop(2), 2055, SliderHeight, &Colctl::sem_SetFilaAbs, {0, 255, 1, 16}),
};
// The load current is read by the panel itself: only while the high tension is on.
constexpr LoadRead LCLoads[] = {
    {&Colctl::sem_GetFila, "txtFila", "hsbFila"},
};
// Two codes share lblLC. An EV_HT value of 0 empties it and any other value leaves it alone, so
// the text returns only with the next EV_LOAD_CURRENT, where 105 gives "105uA". EV_FILAMENT
// updates the box but not hsbFila.
constexpr Route LCRoutes[] = {
    {link::EV_HT, "lblLC", Show::EmptyWhenZero},
    {link::EV_FILAMENT, "txtFila"},
    {link::EV_LOAD_CURRENT, "lblLC", Show::LoadCurrent},
};

// ---- frmStigma and frmFShift ------------------------------------------------

constexpr Control StigmaControls[] = {
    caption("X", 120, rowTop(0), 375, LabelHeight),
    valueBox("txtStig(0)", 600, rowTop(0) - 30, 1095, BoxHeight, &Colctl::sem_SetStigXAbs,
             &Colctl::sem_GetStigX),
    // The spin buttons step the stigmator's coarse value.
    upDown("updStigX", 1695, rowTop(0) - 30, UpDownWidth, BoxHeight, &Colctl::sem_SetStigXCrsRel),
    caption("Y", 120, rowTop(1), 375, LabelHeight),
    valueBox("txtStig(1)", 600, rowTop(1) - 30, 1095, BoxHeight, &Colctl::sem_SetStigYAbs,
             &Colctl::sem_GetStigY),
    upDown("updStigY", 1695, rowTop(1) - 30, UpDownWidth, BoxHeight, &Colctl::sem_SetStigYCrsRel),
};
constexpr LoadRead StigmaLoads[] = {
    {&Colctl::sem_GetStigX, "txtStig(0)"},
    {&Colctl::sem_GetStigY, "txtStig(1)"},
};
// The spin button handler writes nothing into the box, so a stepped value becomes visible only
// when a status event with one of these codes arrives.
constexpr Route StigmaRoutes[] = {
    {link::EV_STIG_X, "txtStig(0)"},
    {link::EV_STIG_Y, "txtStig(1)"},
};

// Each spin button starts where its box ends: 600 + 915 = 1515. A change to the width of a box has
// to move the button by the same amount.
constexpr Control FShiftControls[] = {
    caption("X", 120, rowTop(0), 375, LabelHeight),
    valueBox("txtShift(0)", 600, rowTop(0) - 30, 915, BoxHeight, &Colctl::sem_SetFineShiftXAbs,
             &Colctl::sem_GetFineShiftX),
    upDown("updX", 1515, rowTop(0) - 30, UpDownWidth, BoxHeight, &Colctl::sem_SetFineShiftXRel),
    caption("Y", 120, rowTop(1), 375, LabelHeight),
    valueBox("txtShift(1)", 600, rowTop(1) - 30, 915, BoxHeight, &Colctl::sem_SetFineShiftYAbs,
             &Colctl::sem_GetFineShiftY),
    upDown("updY", 1515, rowTop(1) - 30, UpDownWidth, BoxHeight, &Colctl::sem_SetFineShiftYRel),
};
constexpr LoadRead FShiftLoads[] = {
    {&Colctl::sem_GetFineShiftX, "txtShift(0)"},
    {&Colctl::sem_GetFineShiftY, "txtShift(1)"},
};
constexpr Route FShiftRoutes[] = {
    {link::EV_FINE_SHIFT_X, "txtShift(0)"},
    {link::EV_FINE_SHIFT_Y, "txtShift(1)"},
};

// ---- frmTone, frmAFC and frmZSensor -----------------------------------------

constexpr Control ToneControls[] = {
    caption("Contrast", 120, rowTop(0), 1005, LabelHeight),
    valueBox("txtTone(0)", 1200, rowTop(0) - 30, 735, BoxHeight, &Colctl::sem_SetContAbs,
             &Colctl::sem_GetCont),
    upDown("updCont", 1935, rowTop(0) - 30, UpDownWidth, BoxHeight, &Colctl::sem_SetContRel),
    caption("Brightness", 120, rowTop(1), 1005, LabelHeight),
    valueBox("txtTone(1)", 1200, rowTop(1) - 30, 735, BoxHeight, &Colctl::sem_SetBrtAbs,
             &Colctl::sem_GetBrt),
    upDown("updBrt", 1935, rowTop(1) - 30, UpDownWidth, BoxHeight, &Colctl::sem_SetBrtRel),
};
constexpr LoadRead ToneLoads[] = {
    {&Colctl::sem_GetCont, "txtTone(0)"},
    {&Colctl::sem_GetBrt, "txtTone(1)"},
};
constexpr Route ToneRoutes[] = {
    {link::EV_CONTRAST, "txtTone(0)"},
    {link::EV_BRIGHTNESS, "txtTone(1)"},
};

constexpr Control AFCControls[] = {
    valueBox("txtAFC", 120, rowTop(0) - 30, 975, BoxHeight, &Colctl::sem_SetAfcAbs,
             &Colctl::sem_GetAfc),
    upDown("updAFC", 1095, rowTop(0) - 30, UpDownWidth, BoxHeight, &Colctl::sem_SetAfcRel),
};
constexpr LoadRead AFCLoads[] = {
    {&Colctl::sem_GetAfc, "txtAFC"},
};
constexpr Route AFCRoutes[] = {
    {link::EV_AFC, "txtAFC"},
};

constexpr Control ZSensorControls[] = {
    caption("Z", 120, rowTop(0), 375, LabelHeight),
    display("lblZ", 600, rowTop(0) - 30, 1335, BoxHeight),
};
// This route is what fills lblZ: the panel has no load reads, so the label stays blank until the
// first event with this code.
constexpr Route ZSensorRoutes[] = {
    {link::EV_ZSENSOR, "lblZ"},
};

} // namespace

// ---- the panels -------------------------------------------------------------

// clang-format off
const Panel frmOL::Design{"frmOL", "OL", places::ServiceOL, &OpenFlags::OpenOL,
                          OLControls, OLLoads, OLRoutes};
// A panel keeps a reference to its Design, and the spans point into the tables above, so both need
// static storage. The flag is a pointer to member that the frame applies to the shared OpenFlags;
// naming the wrong one compiles, but the panel would then set and clear another panel's flag.
const Panel frmCL::Design{"frmCL", "CL", places::ServiceCL, &OpenFlags::OpenCL,
                          CLControls, CLLoads, CLRoutes};
const Panel frmGun::Design{"frmGun", "GUN Alignment", places::ServiceGun, &OpenFlags::OpenGun,
                           GunControls, GunLoads, GunRoutes};
const Panel frmLC::Design{"frmLC", "L.C / Filament", places::ServiceLC, &OpenFlags::OpenLC,
                          LCControls, LCLoads, LCRoutes};
const Panel frmStigma::Design{"frmStigma", "STIGMATOR", places::ServiceStigma,
                              &OpenFlags::OpenStigma, StigmaControls, StigmaLoads, StigmaRoutes};
const Panel frmFShift::Design{"frmFShift", "FINE Shift", places::ServiceFShift,
                              &OpenFlags::OpenFShift, FShiftControls, FShiftLoads, FShiftRoutes};
const Panel frmTone::Design{"frmTone", "CONT / BRIT", places::ServiceTone, &OpenFlags::OpenTone,
                            ToneControls, ToneLoads, ToneRoutes};
const Panel frmAFC::Design{"frmAFC", "AFC", places::ServiceAFC, &OpenFlags::OpenAFC,
                           AFCControls, AFCLoads, AFCRoutes};
// Nothing to read: the panel only shows what the instrument reports.
const Panel frmZSensor::Design{"frmZSensor", "Z - Sensor", places::ServiceZSensor,
                               &OpenFlags::OpenZSensor, ZSensorControls, {}, ZSensorRoutes};
// clang-format on

frmOL::frmOL(const PanelServices& services, QAction* toolsItem)
    : ServicePanel(Design, services, toolsItem),
      lblWD(control<QLabel>("lblWD")), txtOL{control<QLineEdit>("txtOL(0)"),
                                             control<QLineEdit>("txtOL(1)")},
      updCrs(control<platform::UpDown>("updCrs")), updFine(control<platform::UpDown>("updFine")) {}

// The frame's constructor has already built the controls when these members are initialised, so
// the lookups can find them. A name or type that does not fit the design shows up when the panel
// is created, not at compile time.
frmCL::frmCL(const PanelServices& services, QAction* toolsItem)
    : ServicePanel(Design, services, toolsItem), lblSpot(control<QLabel>("lblSpot")),
      txtCL2(control<QLineEdit>("txtCL2")), hsbSpot(control<QScrollBar>("hsbSpot")) {}

// The array order has to follow the numbers in the names, so that txtAlignment[2] is the Shift X
// box that the tables call "txtAlignment(2)".
frmGun::frmGun(const PanelServices& services, QAction* toolsItem)
    : ServicePanel(Design, services, toolsItem),
      txtAlignment{control<QLineEdit>("txtAlignment(0)"), control<QLineEdit>("txtAlignment(1)"),
                   control<QLineEdit>("txtAlignment(2)"), control<QLineEdit>("txtAlignment(3)")},
      updTiltX(control<platform::UpDown>("updTiltX")),
      updTiltY(control<platform::UpDown>("updTiltY")),
      updShiftX(control<platform::UpDown>("updShiftX")),
      updShiftY(control<platform::UpDown>("updShiftY")) {}

frmLC::frmLC(const PanelServices& services, QAction* toolsItem)
    : ServicePanel(Design, services, toolsItem), lblLC(control<QLabel>("lblLC")),
      txtFila(control<QLineEdit>("txtFila")), hsbFila(control<QScrollBar>("hsbFila")),
      cmdHT(control<QPushButton>("cmdHT")) {
    // The frame connects no handler to a Button, so the panel wires its own click.
    connect(cmdHT, &QPushButton::clicked, this, &frmLC::cmdHT_Click);
}

// Form_Load() reaches this override through the virtual call. It settles lblLC first, from two
// reads that depend on each other and so do not fit the load table.
void frmLC::loadValues() {
    // The load current means something only while the high tension is on.
    const std::optional<int16_t> ht = colctl_.sem_GetHT();
    // A failed high-tension read counts as off and clears the label. If the high tension is on but
    // the current cannot be read, the label keeps its text.
    if (ht && *ht != 0) {
        if (const std::optional<int16_t> current = colctl_.sem_GetLoadCurrent())
            lblLC->setText(showText(Show::LoadCurrent, *current));
    } else {
        lblLC->clear();
    }
    // The frame's version still has to run: it makes the filament read that fills both txtFila and
    // hsbFila.
    ServicePanel::loadValues();
}

// Inverts a fresh reading: 0 sends 1, and any non-zero state sends 0. It does not call
// letPendingEventsRun(), so unlike the value box and spin button handlers it takes no Hold.
void frmLC::cmdHT_Click() {
    // Asked each time: the instrument, not the panel, knows the state. Without
    // it there is nothing to invert, and high tension is never switched blind.
    const std::optional<int16_t> ht = colctl_.sem_GetHT();
    if (!ht) {
        beep_.beep();
        return;
    }
    // The result is not looked at: the new state arrives as a status event.
    colctl_.sem_SetHT(*ht != 0 ? 0 : 1);
}

frmStigma::frmStigma(const PanelServices& services, QAction* toolsItem)
    : ServicePanel(Design, services, toolsItem), txtStig{control<QLineEdit>("txtStig(0)"),
                                                         control<QLineEdit>("txtStig(1)")},
      updStigX(control<platform::UpDown>("updStigX")),
      updStigY(control<platform::UpDown>("updStigY")) {}

frmFShift::frmFShift(const PanelServices& services, QAction* toolsItem)
    : ServicePanel(Design, services, toolsItem), txtShift{control<QLineEdit>("txtShift(0)"),
                                                          control<QLineEdit>("txtShift(1)")},
      updX(control<platform::UpDown>("updX")), updY(control<platform::UpDown>("updY")) {}

frmTone::frmTone(const PanelServices& services, QAction* toolsItem)
    : ServicePanel(Design, services, toolsItem), txtTone{control<QLineEdit>("txtTone(0)"),
                                                         control<QLineEdit>("txtTone(1)")},
      updCont(control<platform::UpDown>("updCont")), updBrt(control<platform::UpDown>("updBrt")) {}

frmAFC::frmAFC(const PanelServices& services, QAction* toolsItem)
    : ServicePanel(Design, services, toolsItem), txtAFC(control<QLineEdit>("txtAFC")),
      updAFC(control<platform::UpDown>("updAFC")) {}

frmZSensor::frmZSensor(const PanelServices& services, QAction* toolsItem)
    : ServicePanel(Design, services, toolsItem), lblZ(control<QLabel>("lblZ")) {}

// Replaces the frame's reads without calling them, which loses nothing because this design has an
// empty load list. Form_Load() calls connectToService() before it gets here, so the request
// follows the start of the status connection.
void frmZSensor::loadValues() {
    // The instrument reports the Z-sensor value from now until the stop.
    colctl_.sem_ReqZsensorAD();
}

void frmZSensor::unloadSteps() {
    // Form_Unload() calls this once, before it closes the status connection. Without the stop the
    // instrument would go on reporting for a panel that is gone.
    colctl_.sem_StopZsensorAD();
}

namespace {

// Gives every panel class a function of the same signature, so the table below can hold plain
// function pointers.
template <typename P> ServicePanel* create(const PanelServices& services, QAction* toolsItem) {
    // No owner is kept for the new object: the panel destroys itself after it is closed, so a
    // caller must not delete it as well or put it in a smart pointer.
    return new P(services, toolsItem);
}

// A new panel class has to be entered here too; otherwise createPanel() throws for its name and
// panelTypes() does not list it.
const PanelType PanelTypes[] = {
    {frmOL::Design, create<frmOL>},         {frmCL::Design, create<frmCL>},
    {frmStigma::Design, create<frmStigma>}, {frmAFC::Design, create<frmAFC>},
    {frmGun::Design, create<frmGun>},       {frmLC::Design, create<frmLC>},
    {frmTone::Design, create<frmTone>},     {frmZSensor::Design, create<frmZSensor>},
    {frmFShift::Design, create<frmFShift>},
};

} // namespace

std::span<const PanelType> panelTypes() {
    // The span points at a static array, so it stays valid for as long as the program runs.
    return PanelTypes;
}

ServicePanel* createPanel(std::string_view name, const PanelServices& services,
                          QAction* toolsItem) {
    // The comparison is exact and case-sensitive: "frmOL" finds its panel, while "frmol" or an
    // empty name runs through the loop and ends in the throw.
    for (const PanelType& type : PanelTypes)
        if (name == type.design.name)
            return type.create(services, toolsItem);
    // The name is copied into a std::string because a string literal and a string_view cannot be
    // joined with +.
    throw std::invalid_argument("no service panel named " + std::string(name));
}

} // namespace halvorn::service_panels
