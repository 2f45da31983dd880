#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/draw/rect_fill.h"
#include "engine/draw/renderer.h"
#include "engine/draw/view_triangle.h"
#include "engine/files/image.h"

namespace {

// The image's corners in the order top-left, top-right, bottom-left, bottom-right.
struct ImageCorners {
    ViewVertex corner[4];
};

ImageCorners MapImage(const Image& image, const Vector3 (&view)[4]) {
    const float width = static_cast<float>(image.Width());
    const float height = static_cast<float>(image.Height());
    return {{{view[0], 0.0f, 0.0f},
             {view[1], width, 0.0f},
             {view[2], 0.0f, height},
             {view[3], width, height}}};
}

// Triangles (p0, p1, p2) and (p2, p1, p3): both clockwise when the image is seen unmirrored.
// Returns a rectangle holding every pixel that may have changed.
PixelRect DrawCorners(const RasterTarget& target, std::span<const PixelRect> areas, const Camera& camera,
                      const ImageCorners& quad, const Paint& paint, Facing facing) {
    const ViewVertex* c = quad.corner;
    const PixelRect first = DrawViewTriangle(target, areas, camera, c[0], c[1], c[2], paint, facing);
    return first.Bound(DrawViewTriangle(target, areas, camera, c[2], c[1], c[3], paint, facing));
}

bool IsUsableSize(float size) { return std::isfinite(size) && size > 0.0f; }

int Kind(DrawCall::Kind kind) { return static_cast<int>(kind); }

CallHash& AddPoint(CallHash& call, Vector3 point) { return call.Add(point.x).Add(point.y).Add(point.z); }

// What a 3D call's pixels depend on besides its own arguments: the camera and the depth test.
CallHash Call3D(DrawCall::Kind kind, const Camera& camera, bool depthTested) {
    CallHash call(Kind(kind));
    call.Add(camera.Viewport()).Add(std::uint64_t{depthTested});
    AddPoint(call, camera.Target());
    AddPoint(call, camera.Orbit());
    return call;
}

CallHash& AddImage(CallHash& call, const Image& image) { return call.Add(&image).Add(image.Stamp()); }

}  // namespace

RasterTarget Renderer::Target3D() {
    SettleDepth();
    RasterTarget raster = Target2D();
    raster.clip = raster.clip.Intersect(camera->Viewport());
    raster.depthTested = inScene;
    return raster;
}

void Renderer::NoteDepthWrites(const PixelRect& touched) {
    if (!inScene) return;
    const PixelRect written = touched.Intersect(Limit());
    depthWritten.Add(written);
    if (!written.IsEmpty()) depthUntouched = false;
}

CallHash Renderer::QuadCallHash(const QuadCall& quad) const {
    CallHash call = Call3D(DrawCall::Kind::Quad, *camera, inScene);
    AddImage(call, *quad.image);
    static_assert(sizeof(quad.corners) == 12 * sizeof(float), "the corners are twelve floats, no padding");
    return call.Add(std::string_view(reinterpret_cast<const char*>(quad.corners), sizeof(quad.corners)));
}

// The pixels the quad's corners on screen may reach; the whole scene when a corner lies before
// the near plane, where clipping decides.
PixelRect Renderer::QuadReach(const QuadCall& quad) const {
    const PixelRect scene = SceneClip();
    ScreenBox box;
    for (const Vector3& corner : quad.corners) {
        const Vector3 seen = camera->ToView(corner);
        if (!(seen.z >= Camera::kNearPlane)) return scene;
        float x = 0.0f;
        float y = 0.0f;
        camera->ViewToScreen(seen, x, y);
        box.Add(x, y);
    }
    return box.Pixels().Intersect(scene);
}

// As DrawQuad signs each of them.
void Renderer::FoldQuads(const std::vector<QuadCall>& quads) {
    for (const QuadCall& quad : quads) {
        Fold(QuadReach(quad), QuadCallHash(quad));
        EndOperation();
    }
}

Paint Renderer::ImagePaint(const Image& image) const {
    Paint paint;
    paint.texels = image.Texels();
    const IndexedTexels& indexed = indexedImages.Of(image);
    if (!indexed.indices.empty()) {
        paint.indices = indexed.indices.data();
        paint.indexColours = indexed.colours.data();
    }
    paint.width = image.Width();
    paint.height = image.Height();
    paint.alphaBlended = image.HasAlpha();
    paint.ghost = ghost;
    return paint;
}

void Renderer::RecordQuad(const QuadCall& quad) {
    if (DrawCall* call = Record(DrawCall::Kind::Quad)) {
        call->image = quad.image;
        std::copy(std::begin(quad.corners), std::end(quad.corners), std::begin(call->points));
    }
}

PixelRect Renderer::PaintQuad(const RasterTarget& raster, std::span<const PixelRect> areas,
                              const QuadCall& quad) const {
    const Vector3* p = quad.corners;
    const Vector3 corners[4] = {camera->ToView(p[0]), camera->ToView(p[1]), camera->ToView(p[2]),
                                camera->ToView(p[3])};
    return DrawCorners(raster, areas, *camera, MapImage(*quad.image, corners), ImagePaint(*quad.image),
                       Facing::Clockwise);
}

void Renderer::DrawQuad(const Image& image, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
    if (!accepting) return;
    const QuadCall quad{&image, {p0, p1, p2, p3}};
    if (camera != nullptr && Signed(QuadReach(quad), QuadCallHash(quad))) return;
    RecordQuad(quad);
    if (camera != nullptr && MeetsAnArea(SceneClip())) NoteDepthWrites(PaintQuad(Target3D(), drawAreas, quad));
    EndOperation();
}

// A layer stands for quads that cover what lies behind them and are depth-tested: opaque
// images, no ghost effect, inside a scene.
bool Renderer::CanLayer(const std::vector<QuadCall>& quads) const {
    return caching && inScene && camera != nullptr && !ghost &&
           std::none_of(quads.begin(), quads.end(), [](const QuadCall& q) { return q.image->HasAlpha(); });
}

void Renderer::DrawStillQuads(const std::vector<QuadCall>& quads, QuadLayer& layer) {
    if (!accepting) return;
    if (signature != nullptr && camera != nullptr) {
        const bool ghostAsked = ghost;
        const float sizeAsked = drawSize;
        FoldQuads(quads);
        if (!signDrawsToo) return;
        ghost = ghostAsked;
        drawSize = sizeAsked;
    }
    if (!CanLayer(quads)) {
        FrameSignature* const signing = std::exchange(signature, nullptr);  // folded above
        for (const QuadCall& q : quads) DrawQuad(*q.image, q.corners[0], q.corners[1], q.corners[2], q.corners[3]);
        signature = signing;
        return;
    }
    for (const QuadCall& quad : quads) {
        RecordQuad(quad);
        EndOperation();
    }
    // The layer holds all the camera sees, whatever part of it this drawing may change.
    const PixelRect clip = SceneClip();
    if (!MeetsAnArea(clip)) return;
    if (!layer.Holds(quads, *camera, clip)) BuildLayer(quads, clip, layer);
    // Laid onto depth the scene reset, the layer writes its depth all over its part of the draw
    // areas, which then need no reset of their own.
    const bool ontoResetDepth = depthUntouched && drawAreas == sceneAreas;
    SettleDepth(ontoResetDepth ? layer.Area() : PixelRect{});
    InEachArea(layer.Area(), [this, &layer, ontoResetDepth] {
        layer.LayInto(target.color.data(), target.depth.data(), target.width, Limit(), ontoResetDepth);
    });
    NoteDepthWrites(layer.Area());
}

// The quads are drawn on their own into a spare framebuffer whose depth is kept at 0 between
// uses.
void Renderer::BuildLayer(const std::vector<QuadCall>& quads, const PixelRect& clip, QuadLayer& layer) {
    if (!scratch) scratch = std::make_unique<Framebuffer>(target.width, target.height);
    const RasterTarget raster{scratch->color.data(), scratch->depth.data(), scratch->width, clip, true};
    PixelRect reached;
    for (const QuadCall& quad : quads) reached = reached.Bound(PaintQuad(raster, {&clip, 1}, quad));
    reached = reached.Intersect(clip);
    layer.Keep(quads, *camera, clip, reached, scratch->color.data(), scratch->depth.data(), scratch->width);
    ResetDepth(raster, reached);
}

// The strip lies across the plane through the eye and the line, which is as square-on to
// the viewer as a strip along the line can be. A line through the eye is seen end-on and
// leaves nothing to draw.
void Renderer::DrawLine3D(Color color, Vector3 a, Vector3 b) {
    if (!accepting) return;
    if (camera != nullptr && a != b && IsUsableSize(drawSize)) {
        CallHash call = Call3D(DrawCall::Kind::Line3D, *camera, inScene);
        AddPoint(AddPoint(call.Add(color.Packed()), a), b);
        if (Signed(SceneClip(), call)) return;
    }
    if (DrawCall* call = Record(DrawCall::Kind::Line3D)) {
        call->color = color;
        call->points[0] = a;
        call->points[1] = b;
    }
    if (camera != nullptr && a != b && IsUsableSize(drawSize) && MeetsAnArea(SceneClip())) {
        const Vector3 viewA = camera->ToView(a);
        const Vector3 viewB = camera->ToView(b);
        const Vector3 side = Cross(viewB - viewA, viewA).Normalized() * drawSize;
        if (side != Vector3()) {
            Paint paint;
            paint.colour = color.Packed();
            paint.ghost = ghost;
            const ImageCorners strip{
                {{viewA - side}, {viewA + side}, {viewB - side}, {viewB + side}}};
            NoteDepthWrites(DrawCorners(Target3D(), drawAreas, *camera, strip, paint, Facing::Both));
        }
    }
    EndOperation();
}

void Renderer::DrawImageAt(const Image& image, Vector3 position) {
    if (!accepting) return;
    if (camera != nullptr && IsUsableSize(drawSize)) {
        CallHash call = Call3D(DrawCall::Kind::ImageAt, *camera, inScene);
        if (Signed(SceneClip(), AddPoint(AddImage(call, image), position))) return;
    }
    if (DrawCall* call = Record(DrawCall::Kind::ImageAt)) {
        call->image = &image;
        call->points[0] = position;
    }
    if (camera != nullptr && IsUsableSize(drawSize) && MeetsAnArea(SceneClip())) {
        const Vector3 centre = camera->ToView(position);
        const float half = drawSize * 0.5f;
        const Vector3 corners[4] = {
            centre + Vector3(-half, half, 0.0f), centre + Vector3(half, half, 0.0f),
            centre + Vector3(-half, -half, 0.0f), centre + Vector3(half, -half, 0.0f)};
        NoteDepthWrites(DrawCorners(Target3D(), drawAreas, *camera, MapImage(image, corners),
                                    ImagePaint(image), Facing::Both));
    }
    EndOperation();
}
