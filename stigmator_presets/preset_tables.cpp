#include "stigmator_presets/preset_tables.h"

namespace halvorn::stigmator_presets {

namespace {

using link::Colctl;
using S = WdSelectable;

// Places of the WD options in their frame: four on the top row, three below.
constexpr int TopRow = 180;
constexpr int BottomRow = 480;

// ---- thistle32 --------------------------------------------------------------

constexpr VoltageRow StigmaVoltages[] = {
    {30000, "30kV", "30kV", "30kV", true}, {25000, "25kV", "25kV", "25kV", true},
    {20000, "20kV", "20kV", "20kV", true}, {15000, "15kV", "15kV", "15kV", true},
    {10000, "10kV", "10kV", "10kV", true}, {5000, "5kV", "5kV", "5kV", true},
    {1000, "1.0kV", "1.0kV", "1kV", true}, {500, "0.5kV", "0.5kV", "0.5kV", true},
};

constexpr WdRow StigmaWds[] = {
    {6, "6", 120, TopRow, 4, 8, S::Always, "     6mm"},
    {8, "8", 720, TopRow, 6, 10, S::Mode2Only, "     8mm"},
    {15, "15", 1320, TopRow, 13, 17, S::Always, "    15mm"},
    {20, "20", 1920, TopRow, 18, 22, S::Always, "    20mm"},
    {30, "30", 120, BottomRow, 28, 32, S::Mode2Only, "    30mm"},
    {38, "38", 720, BottomRow, 36, 40, S::Mode2Only, "    38mm"},
    {48, "48", 1320, BottomRow, 44, 52, S::Always, "    48mm"},
};

// In Mode1, 8 mm lies halfway between 6 and 15 mm; 30 and 38 mm at one and two
// thirds of the way from 20 to 48 mm.
constexpr InterpolatedSpan StigmaInterpolated[] = {
    {0, 2, 2, {1, 0}, 1},
    {3, 6, 3, {4, 5}, 2},
};

const PresetProfile Stigma{
    .program = "thistle32",
    .windowName = "frmStig",
    .caption = "Stigmator Preset 2",
    .file = "stigma.ini",
    .voltages = StigmaVoltages,
    .wds = StigmaWds,
    .buttons = {{{"cmdOLWobb", "   OL WOBB", 60, TopAction::OLWobb},
                 {"cmdOLReset", "   OL reset", 960, TopAction::OLReset},
                 {"cmdStigReset", " STIGMA     reset", 1860, TopAction::StigmaReset}}},
    .xHeading = "stigma X",
    .xHeadingLeft = 660,
    .yHeading = "stigma Y",
    .yHeadingLeft = 1620,
    .library = {&Colctl::sem_GetStigX, &Colctl::sem_GetStigY, &Colctl::sem_SetStigXAbs,
                &Colctl::sem_SetStigYAbs, &Colctl::sem_SetStigXCrsRel, &Colctl::sem_SetStigYCrsRel,
                &Colctl::sem_SetStigmaPos, &Colctl::sem_PresetStigma, nullptr},
    .eventX = link::EV_STIG_X,
    .eventY = link::EV_STIG_Y,
    .modeMenu = true,
    .afterStore = AfterStore::Interpolate,
    .interpolated = StigmaInterpolated,
    .copySource = std::nullopt,
    .copyTargets = {},
    // The window as wide and high as the grid's design, which the design's
    // client area cut off at the right and bottom, so that the wider value
    // columns show whole.
    .data = {"grdStig", 6015, 4095, 6015, 4095},
};

// ---- fescue32 ---------------------------------------------------------------

constexpr VoltageRow AfcVoltages[] = {
    {30000, "30kV", "30kV", "30kV", true},
    {5000, "5kV", "5kV", "5kV", false},
    {1000, "1kV", "1.0kV", "1kV", false},
};

constexpr WdRow AfcWds[] = {
    {6, "6", 120, TopRow, 4, 8, S::Always, "     6mm"},
    {20, "20", 720, TopRow, 18, 22, S::Always, "     20mm"},
    {48, "48", 1320, TopRow, 44, 52, S::Never, "    48mm"},
};

// A Store at 30 kV / 20 mm gives its alignment to every other cell but 30 kV /
// 6 mm, in this order.
constexpr Cell AfcCopyTargets[] = {
    {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2},
};

const PresetProfile Afc{
    .program = "fescue32",
    .windowName = "frmAfc",
    .caption = "Afc Alin Preset 3",
    .file = "afcalin.ini",
    .voltages = AfcVoltages,
    .wds = AfcWds,
    .buttons = {{{"cmdAfcWobb", "   AFC WOBB", 60, TopAction::AfcWobb},
                 {"cmdOlWobb", "   OL WOBB", 960, TopAction::OLWobb},
                 {"cmdOlReset", "   OL RESET", 1860, TopAction::OLReset}}},
    .xHeading = "Afc X",
    .xHeadingLeft = 720,
    .yHeading = "Afc Y",
    .yHeadingLeft = 1680,
    .library = {&Colctl::sem_GetAfcAlinX, &Colctl::sem_GetAfcAlinY, &Colctl::sem_SetAfcAlinXAbs,
                &Colctl::sem_SetAfcAlinYAbs, &Colctl::sem_SetAfcAlinXRel,
                &Colctl::sem_SetAfcAlinYRel, &Colctl::sem_SetAfcAlinPos, &Colctl::sem_PresetAfcAlin,
                &Colctl::sem_LoadAfcAlinData},
    .eventX = link::EV_AFC_ALIN_X,
    .eventY = link::EV_AFC_ALIN_Y,
    .modeMenu = false,
    .afterStore = AfterStore::CopyAndLoad,
    .interpolated = {},
    .copySource = Cell{1, 0},
    .copyTargets = AfcCopyTargets,
    // 60 twips wider than the design's 2820, for the wider value columns.
    .data = {"grdAfc", 2880, 2025, 2880, 2025},
};

} // namespace

const PresetProfile& stigmaProfile() {
    return Stigma;
}

const PresetProfile& afcProfile() {
    return Afc;
}

} // namespace halvorn::stigmator_presets
