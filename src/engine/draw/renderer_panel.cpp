#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "engine/draw/renderer.h"
#include "engine/text/font.h"

namespace {

int Kind(DrawCall::Kind kind) { return static_cast<int>(kind); }

// Adds to `outside` what of `piece` lies outside every one of `taken`, in pieces that do not
// overlap.
void AddPartsOutside(const PixelRect& piece, std::span<const PixelRect> taken, std::vector<PixelRect>& outside) {
    const auto hole = std::find_if(taken.begin(), taken.end(),
                                   [&piece](const PixelRect& each) { return !each.Intersect(piece).IsEmpty(); });
    if (hole == taken.end()) {
        outside.push_back(piece);
        return;
    }
    const std::span<const PixelRect> rest(hole + 1, taken.end());
    EachPartOutside(piece, *hole, [&](const PixelRect& part) { AddPartsOutside(part, rest, outside); });
}

}  // namespace

// Signed as the ghost fill and the texts it stands for, drawn whichever way; or, while the
// panel can be kept, as its fill alone, its changed characters drawn over the kept under.
void Renderer::DrawTextPanel(const TextPanel& panel, std::span<const std::string_view> lines,
                             TextPanelCache& cache) {
    if (!accepting) return;
    const PixelRect& rect = panel.rect;
    const PixelRect fill = rect.Intersect(ViewInFrame());
    const bool keepable = caching && CanUseFont() && KeptPanel::Keepable(panel, fill, lines, *font);
    if (signature != nullptr) {
        if (keepable && !panelPlan.keeping) {
            SignKeptPanel(panel, fill, lines);
        } else {
            keptPanel.Drop();
            SignPanel(panel, lines);
        }
        if (!signDrawsToo) return;
    }
    FrameSignature* const signing = std::exchange(signature, nullptr);  // folded above
    SetGhost();
    if (!caching || !CanUseFont()) {
        FillRect(panel.background, rect.left, rect.top, rect.right, rect.bottom);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            DrawText(panel.textLeft, panel.LineTop(i), lines[i], panel.textColour);
        }
        signature = signing;
        return;
    }
    signature = signing;
    RecordPanel(panel, lines);
    const std::span<PanelLine* const> panelLines = cache.LinesFor(*font, lines);
    if (keepable && panelPlan.keeping) {
        DrawKeptPanel(panel, fill, lines, panelLines);
        return;
    }
    keptPanel.Drop();
    // The text is not held to the view, nor to the panel.
    PixelRect reach = fill;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        reach = reach.Bound(TextReach(panel.textLeft, panel.LineTop(i), lines[i]));
    }
    const std::uint32_t plainUnder = MostlyUnder(target, fill, drawAreas);
    InEachArea(reach, [&] {
        ComposeTextPanel(target, panel, rect.Intersect(Target2D().clip), Limit(), panelLines, plainUnder);
    });
}

void Renderer::SignPanel(const TextPanel& panel, std::span<const std::string_view> lines) {
    ghost = true;
    Fold(panel.rect.Intersect(ViewInFrame()),
         CallHash(Kind(DrawCall::Kind::FillRect)).Add(panel.background.Packed()).Add(panel.rect));
    EndOperation();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int top = panel.LineTop(i);
        Fold(TextReach(panel.textLeft, top, lines[i]), TextCall(panel.textLeft, top, lines[i], panel.textColour));
    }
}

// The texts stay out of the signature: the tiles under the panel move only with what lies
// beneath it, or all of them when the keeping starts afresh.
void Renderer::SignKeptPanel(const TextPanel& panel, const PixelRect& fill, std::span<const std::string_view> lines) {
    const bool continues = keptPanel.Continue(panel, fill, *font, framesSigned);
    ghost = true;
    Fold(fill, CallHash(Kind(DrawCall::Kind::Text))
                   .Add(panel.background.Packed())
                   .Add(panel.rect)
                   .Add(panel.textColour.Packed())
                   .Add(static_cast<std::uint32_t>(panel.textLeft))
                   .Add(static_cast<std::uint32_t>(panel.firstTop))
                   .Add(static_cast<std::uint32_t>(panel.lineSpacing))
                   .Add(font)
                   .Add(keptPanel.Generation()));
    EndOperation();
    panelPlan.keeping = true;
    panelPlan.fresh = !continues;
    panelPlan.fill = fill;
    if (!continues) return;
    panelPlan.changedBoxes = keptPanel.ChangedBoxes(lines);
    panelPlan.sentBoxes = keptPanel.Stacked(panelPlan.changedBoxes);
}

// Drawing after the panel over a changed box would be lost under the box's composing: those
// boxes are drawn the tiles' way instead, their tiles marked moved for this frame alone.
void Renderer::FoldCoveredPanelChanges() {
    if (!panelPlan.covered) return;
    for (const PixelRect& box : panelPlan.changedBoxes) Fold(box, CallHash(Kind(DrawCall::Kind::Text)).Add(framesSigned));
    panelPlan.changedBoxes.clear();
    panelPlan.sentBoxes.clear();
}

// Where the frame is drawn the under is taken; elsewhere the changed boxes get the kept under
// back. Then the panel is composed over both, which do not overlap.
void Renderer::DrawKeptPanel(const TextPanel& panel, const PixelRect& fill, std::span<const std::string_view> lines,
                             std::span<PanelLine* const> panelLines) {
    std::vector<PixelRect> parts;
    for (const PixelRect& area : drawAreas) {
        const PixelRect part = area.Intersect(fill);
        if (part.IsEmpty()) continue;
        keptPanel.TakeUnder(target, part);
        parts.push_back(part);
    }
    if (panelPlan.fresh) keptPanel.plain = MostlyUnder(target, fill, drawAreas);
    const std::vector<PixelRect> drawn = parts;
    for (const PixelRect& box : panelPlan.changedBoxes) {
        const std::size_t first = parts.size();
        AddPartsOutside(box, drawn, parts);
        for (std::size_t i = first; i < parts.size(); ++i) keptPanel.PutUnder(target, parts[i]);
    }
    ComposeTextPanelParts(target, panel, fill, parts, panelLines, keptPanel.plain);
    keptPanel.KeepLines(lines);
    panelPlan.keeping = false;
}
