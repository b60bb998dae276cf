/*
 * Draws the recent-games chart of the details view and formats the averages it labels. The values
 * come from the current rule set's history in the entry's statistics, slots 1 to historySlots;
 * recentAverageText turns them into a text, and drawHistoryChart parses that text back to place
 * the dashed line, so line and caption show the same rounded value. The vertical scale is
 * pointsMax or, without one, the highest value shown.
 */
#include "chart.h"

#include <algorithm>
#include <cmath>

#include "catalog.h"
#include "screen.h"
#include "text_number.h"

namespace {

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t averageGrey = 0xBBBBBB;

const std::array<int32_t, historySlots + 1>& historyOf(const CatalogEntry& entry) {
    // An out-of-range currentRuleSet is clamped to a valid rule set instead of indexing outside
    // the array.
    return entry.statistics->history[size_t(std::clamp(entry.statistics->currentRuleSet, 1, maxRuleSets))];
}

// Each count may stand anywhere in its file: their sum needs 64 bits.
int64_t gamesOf(const CatalogEntry& entry) {
    const PatienceStatistics& s = *entry.statistics;
    const size_t r = size_t(std::clamp(s.currentRuleSet, 1, maxRuleSets));
    return int64_t(s.wins[r]) + s.losses[r];
}

// A description without punktemax has no scale of its own: the chart then
// scales by the highest value it shows, so that every point stays inside it.
double chartScale(const CatalogEntry& entry, double recent) {
    if (entry.pointsMax > 0) return entry.pointsMax;
    double highest = std::max(recent, double(entry.overallAverage));
    for (int32_t slot = 1; slot <= historySlots; ++slot)
        highest = std::max(highest, double(historyOf(entry)[size_t(slot)]));
    // All-zero values give a scale of 1, which keeps the division in y away from zero.
    return highest > 0 ? highest : 1;
}

} // namespace

std::string formatAverage(double value) {
    // Rounding is done on the magnitude in tenths: 12.96 gives 130 tenths, shown "13"; -0.04 gives
    // 0 tenths and so no minus sign.
    const double tenths = std::round(std::abs(value) * 10);
    std::string text = (value < 0 && tenths > 0 ? "-" : "") + std::to_string(int64_t(tenths / 10));
    const int64_t decimal = int64_t(std::fmod(tenths, 10));
    if (decimal != 0) text += "." + std::to_string(decimal);
    return text;
}

std::string recentAverageText(const CatalogEntry& entry) {
    const int64_t games = gamesOf(entry);
    if (games <= 0) return "0";
    double sum = 0;
    for (int32_t slot = 1; slot <= historySlots; ++slot) sum += historyOf(entry)[size_t(slot)];
    // The sum covers every slot, but the divisor is the games played, capped at historySlots:
    // three games summing to 150 give "50".
    return formatAverage(sum / double(std::min<int64_t>(games, historySlots)));
}

void drawHistoryChart(const CatalogEntry& entry) {
    const std::string recent = recentAverageText(entry);
    const double pm = chartScale(entry, realNumber(recent));
    // Zero sits at row 160 and the scale value 104 rows higher, at 56; with pm 200 a value of 100
    // lands at row 108.
    auto y = [pm](double v) { return int32_t(std::lround(160 - v * 104 / pm)); };

    plat::lockScreen();
    plat::fillBox(600, 20, 800, 243, 0x000000);
    plat::drawText(600, 20, "Die letzten 25 Spiele", white);
    plat::drawLine(625, 50, 630, 45, white);
    plat::drawLineTo(635, 50, white);
    plat::drawLine(630, 45, 630, 160, white);
    plat::drawLine(628, 160, 765, 160, white);
    plat::drawLine(760, 155, 765, 160, white);
    plat::drawLineTo(760, 165, white);
    plat::drawLine(628, 56, 632, 56, white);
    const std::string top = std::to_string(roundToInt(pm));
    // A three-digit label starts further left so that it ends before the axis.
    plat::drawText(pm > 99 ? 597 : 605, 48, top, white);
    plat::drawText(613, 152, "0", white);
    for (int32_t k = 5; k <= 25; k += 5) {
        plat::drawLine(5 * k + 630, 158, 5 * k + 630, 162, white);
        // The one-digit 5 is shifted less than 10 to 25, so each label sits under its tick.
        plat::drawText(k == 5 ? 5 * k + 626 : 5 * k + 622, 170, std::to_string(k), white);
    }

    if (entry.overallAverage > 0)
        plat::drawLine(630, y(entry.overallAverage), 762, y(entry.overallAverage), averageGrey, 0x1111);
    if (recent != "0") {
        const int32_t at = y(realNumber(recent));
        plat::drawLine(630, at, 762, at, averageGrey, 0x7777);
    }

    const auto& history = historyOf(entry);
    // Only as many points as games played are joined, at most historySlots; the point at x 630 is
    // drawn in any case.
    const int32_t shown = int32_t(std::clamp<int64_t>(gamesOf(entry), 0, historySlots));
    plat::fillCircle(630, y(history[1]), 2, white);
    for (int32_t j = 2; j <= shown; ++j) {
        // Each game sits five pixels right of the one before.
        const int32_t x = 5 * (j - 1) + 630;
        plat::drawLine(5 * (j - 2) + 630, y(history[size_t(j - 1)]), x, y(history[size_t(j)]), white);
        plat::fillCircle(x, y(history[size_t(j)]), 2, white);
    }
    plat::drawText(600, 210, "Schnitt der letzten", white);
    plat::drawText(600, 227, "25 Spiele: " + recent + " Punkte", white);
    plat::unlockScreen();
}
