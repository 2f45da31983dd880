#pragma once

#include <memory>
#include <span>
#include <vector>
#include <string_view>

#include "engine/color.h"
#include "engine/draw/camera.h"
#include "engine/draw/depth_areas.h"
#include "engine/draw/draw_recorder.h"
#include "engine/draw/frame_signature.h"
#include "engine/draw/indexed_texels.h"
#include "engine/draw/framebuffer.h"
#include "engine/draw/pixel_rect.h"
#include "engine/draw/quad_layer.h"
#include "engine/draw/raster_triangle.h"
#include "engine/text/kept_panel.h"
#include "engine/text/text_panel.h"
#include "engine/vector3.h"

class Font;
class Image;

// Software renderer into a framebuffer it is given. Rectangles are left, top, right,
// bottom with right and bottom exclusive. The view rectangle clips every operation except
// text. 3D operations project through the camera at the moment of the call, are clipped to
// its viewport and, between BeginScene and EndScene, depth-tested against what the scene
// drew before (outside a scene they simply paint in call order). Without a camera they
// draw nothing. The renderer is the only writer of its framebuffer's depth, which lets it
// clear only the part that 3D drawing touched.
class Renderer {
public:
    Renderer(Framebuffer& target, const Font* font);

    void SetFont(const Font* textFont) { font = textFont; }
    void SetCamera(const Camera* camera);
    const Camera* ActiveCamera() const { return camera; }
    void SetRecorder(DrawRecorder* recorder);
    // A renderer that is not accepting draws ignores every call (the engine closes it
    // outside the frame callback).
    void SetAccepting(bool accepting);
    // With caching on (the default) drawing that is given a cache reuses what it drew into it
    // before where nothing it depends on changed; off, everything is drawn afresh. The pixels
    // are the same either way.
    void SetCaching(bool on) { caching = on; }
    bool Caching() const { return caching; }
    // Every call, text too, changes only pixels inside these rectangles, each drawn as though
    // it were the only one; the whole framebuffer until set, and again after ResetDrawArea. They
    // must not overlap: a pixel in two of them would be drawn twice, and a ghost effect blended
    // twice.
    void SetDrawAreas(std::span<const PixelRect> areas);
    void SetDrawArea(const PixelRect& area) { SetDrawAreas({&area, 1}); }
    void ResetDrawArea() { SetDrawArea(kEverywhere); }
    // While a signature is set, each call folds what decides its pixels into the tiles it may
    // change, and is drawn as well only when `drawToo`. The folds do not depend on the draw
    // area, the caching or the recorder. Null ends the signing.
    void SetSignature(FrameSignature* frameSignature, bool drawToo);
    // After a frame's signing, the rectangles outside its moved tiles that its drawing will
    // change all the same: the boxes of a kept panel's changed characters.
    const std::vector<PixelRect>& ChangedBeyondTiles() const { return panelPlan.sentBoxes; }

    void ClearView();  // the view rectangle becomes black
    void SetViewRect(int left, int top, int right, int bottom);
    void ResetViewRect();  // the whole framebuffer
    void FillView(Color color);
    void BeginScene();  // clears the depth buffer
    void EndScene();

    void DrawLine(Color color, int x1, int y1, int x2, int y2);  // both ends drawn, 1 pixel wide
    // As DrawLine from (left + i, rows[i]) to (left + i + 1, rows[i + 1]) for each i in turn,
    // drawn and recorded, for a curve of one point a column.
    void DrawLineStrip(Color color, int left, std::span<const std::int32_t> rows);
    void FillRect(Color color, int left, int top, int right, int bottom);
    // (left, top) is the text's top-left corner; transparent background; not clipped by the
    // view rectangle.
    void DrawText(int left, int top, std::string_view text, Color color);
    // As SetGhost, FillRect of the panel's rectangle and one DrawText per line draw and
    // record it.
    void DrawTextPanel(const TextPanel& panel, std::span<const std::string_view> lines,
                       TextPanelCache& cache);

    // Image corners top-left, top-right, bottom-left, bottom-right go to p0..p3. Drawn only
    // where p0 -> p1 -> p2 runs clockwise on screen; perspective-correct; clipped at the
    // near plane.
    void DrawQuad(const Image& image, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3);
    // As DrawQuad for each quad, in order, drawn and recorded; with caching on, quads of opaque
    // images inside a scene come from `layer`, which is drawn again only when the quads, their
    // images or the camera changed.
    void DrawStillQuads(const std::vector<QuadCall>& quads, QuadLayer& layer);
    // A strip facing the viewer reaching the draw size to each side of the line; seen from
    // both sides.
    void DrawLine3D(Color color, Vector3 a, Vector3 b);
    // A square of the draw size in world units facing the viewer, centred on the point;
    // alpha blended.
    void DrawImageAt(const Image& image, Vector3 position);

    // Both apply to the next drawing operation only (a clear, fill, line, rectangle, text or
    // 3D operation). A size that is not above 0 makes the next 3D line or image draw nothing.
    void SetDrawSize(float size);
    void SetGhost();  // see-through: the next operation blends half over what is there

private:
    static constexpr PixelRect kEverywhere{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

    // The log entry of a call when a recorder is set and the call is drawn, else null.
    DrawCall* Record(DrawCall::Kind kind);
    // Folds a call that may change the pixels in `reach` into the signature, if one is set.
    // true when the call is to be signed only: it has then ended.
    bool Signed(const PixelRect& reach, CallHash call);
    void Fold(const PixelRect& reach, CallHash call);
    void SignLineStrip(Color color, int left, std::span<const std::int32_t> rows);
    bool SigningOnly() const { return signature != nullptr && !signDrawsToo; }
    CallHash TextCall(int left, int top, std::string_view text, Color color) const;
    PixelRect TextReach(int left, int top, std::string_view text) const;
    CallHash QuadCallHash(const QuadCall& quad) const;
    PixelRect QuadReach(const QuadCall& quad) const;
    void FoldQuads(const std::vector<QuadCall>& quads);
    bool MeetsAnArea(const PixelRect& reach) const;
    // Runs `draw` once for each draw area that `reach` meets, that area the one being drawn.
    template <class Draw>
    void InEachArea(const PixelRect& reach, Draw draw) {
        for (const PixelRect& area : drawAreas) {
            if (area.Intersect(reach).IsEmpty()) continue;
            drawArea = area;
            draw();
        }
        drawArea = kEverywhere;
    }
    // The part of the framebuffer that drawing may change now, and that part of the view.
    PixelRect Limit() const { return FrameRect().Intersect(drawArea); }
    PixelRect ViewInFrame() const { return view.Intersect(FrameRect()); }
    // Where the camera's drawing lands, whatever the draw area.
    PixelRect SceneClip() const { return ViewInFrame().Intersect(camera->Viewport()); }
    void RecordText(int left, int top, std::string_view text, Color color);
    bool CanUseFont() const;
    void EndOperation();
    PixelRect FrameRect() const { return {0, 0, target.width, target.height}; }
    RasterTarget Target2D() const;
    // Settles the reset of depth put off by the scene first.
    RasterTarget Target3D();
    // Within a scene, 3D drawing reports where it may have written depth.
    void NoteDepthWrites(const PixelRect& touched);
    void ResetDepthIn(const PixelRect& area);
    // Does the reset put off by the scene, except inside `laidOver`, whose depth is about to be
    // written whole.
    void SettleDepth(const PixelRect& laidOver = {});
    RasterTarget DepthPlane() const;
    Paint ImagePaint(const Image& image) const;
    void RecordQuad(const QuadCall& quad);
    PixelRect PaintQuad(const RasterTarget& raster, std::span<const PixelRect> areas, const QuadCall& quad) const;
    bool CanLayer(const std::vector<QuadCall>& quads) const;
    void RecordPanel(const TextPanel& panel, std::span<const std::string_view> lines);
    void SignPanel(const TextPanel& panel, std::span<const std::string_view> lines);
    void SignKeptPanel(const TextPanel& panel, const PixelRect& fill, std::span<const std::string_view> lines);
    void FoldCoveredPanelChanges();
    void DrawKeptPanel(const TextPanel& panel, const PixelRect& fill, std::span<const std::string_view> lines,
                       std::span<PanelLine* const> panelLines);
    void BuildLayer(const std::vector<QuadCall>& quads, const PixelRect& clip, QuadLayer& layer);

    Framebuffer& target;
    const Font* font;
    const Camera* camera = nullptr;
    DrawRecorder* recorder = nullptr;
    bool accepting = true;
    bool caching = true;
    bool inScene = false;
    std::vector<PixelRect> drawAreas{kEverywhere};
    PixelRect drawArea = kEverywhere;  // the one being drawn
    FrameSignature* signature = nullptr;
    bool signDrawsToo = false;
    // Together they hold every pixel whose depth is not infinitely far: the second, the reset
    // a scene began with (its parts in the scene's draw areas), is put off until depth is next
    // used, so that a layer laid first can write its depth instead.
    DepthAreas depthWritten;
    std::vector<PixelRect> depthToReset;
    // Within a scene, whether no depth has been written since it began, and the draw areas it
    // began with, where it reset depth.
    bool depthUntouched = false;
    std::vector<PixelRect> sceneAreas;
    // The frames signed so far, and what the signing of the last one made of the text panel:
    // kept (the first panel of a frame can be), drawn whole for a fresh start, or with the
    // changed boxes as well as the moved tiles. Covered: a later call reaches the fill.
    std::uint64_t framesSigned = 0;
    struct PanelPlan {
        bool keeping = false;
        bool fresh = false;
        bool covered = false;
        PixelRect fill;
        std::vector<PixelRect> changedBoxes;
        std::vector<PixelRect> sentBoxes;  // holding the changed ones
    };
    PanelPlan panelPlan;
    KeptPanel keptPanel;
    PixelRect view;
    float drawSize = 1.0f;
    bool ghost = false;
    std::unique_ptr<Framebuffer> scratch;  // where layers are drawn, made when first needed
    mutable IndexedImages indexedImages;    // what textures are fetched from where they can be
};
