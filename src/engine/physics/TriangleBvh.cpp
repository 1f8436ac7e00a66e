#include "engine/physics/TriangleBvh.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Intersect.h"

// The triangle test relies on every product and difference being rounded on its own
// (the build also turns contraction off for this file).
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

// The packets' lanes are tested four at a time with SSE where the target has it, and
// one by one with Intersect::RayTriangle elsewhere (the web build). ZEPHRON_SCALAR_RAYS
// selects the one-by-one path on any target, so native tests can check it too.
#if defined(__SSE2__) && !defined(ZEPHRON_SCALAR_RAYS)
#define ZEPHRON_SSE_LANES 1
#include <emmintrin.h>
#endif

namespace Engine {

namespace {

// Up to three packets of triangles per leaf: fewer, fuller leaves keep the walk short.
constexpr std::uint32_t kMaxLeaf = 12;
// Leaves address their first triangle with 27 bits.
constexpr std::size_t kMaxTriangles = std::size_t{1} << 27;
// Enough for three waiting children on every level of the deepest tree the build makes
// (30 levels of curve cells, then at most 27 halvings of equal keys).
constexpr int kStackSize = 192;

// Four lanes of floats for the ray-box tests: SSE where the target has it.
#if defined(ZEPHRON_SSE_LANES)
using V4 = __m128;
inline V4 Load(const float* p) { return _mm_load_ps(p); }
inline V4 Splat(float x) { return _mm_set1_ps(x); }
inline V4 Sub(V4 a, V4 b) { return _mm_sub_ps(a, b); }
inline V4 Mul(V4 a, V4 b) { return _mm_mul_ps(a, b); }
inline V4 Min(V4 a, V4 b) { return _mm_min_ps(a, b); }
inline V4 Max(V4 a, V4 b) { return _mm_max_ps(a, b); }
inline int LessEqualMask(V4 a, V4 b) { return _mm_movemask_ps(_mm_cmple_ps(a, b)); }
inline void Store(float* p, V4 a) { _mm_store_ps(p, a); }
#else
struct V4 {
    float v[4];
};
inline V4 Load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
inline V4 Splat(float x) { return {{x, x, x, x}}; }
inline V4 Sub(V4 a, V4 b) { return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}}; }
inline V4 Mul(V4 a, V4 b) { return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}}; }
inline V4 Min(V4 a, V4 b) {
    V4 r;
    for (int i = 0; i < 4; ++i) r.v[i] = b.v[i] < a.v[i] ? b.v[i] : a.v[i];
    return r;
}
inline V4 Max(V4 a, V4 b) {
    V4 r;
    for (int i = 0; i < 4; ++i) r.v[i] = b.v[i] > a.v[i] ? b.v[i] : a.v[i];
    return r;
}
inline int LessEqualMask(V4 a, V4 b) {
    int m = 0;
    for (int i = 0; i < 4; ++i) m |= (a.v[i] <= b.v[i] ? 1 : 0) << i;
    return m;
}
inline void Store(float* p, V4 a) {
    for (int i = 0; i < 4; ++i) p[i] = a.v[i];
}
#endif

bool Finite(const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The low 10 bits of x with two zero bits after each.
std::uint32_t Spread(std::uint32_t x) {
    x &= 0x3FFu;
    x = (x | (x << 16)) & 0x030000FFu;
    x = (x | (x << 8)) & 0x0300F00Fu;
    x = (x | (x << 4)) & 0x030C30C3u;
    x = (x | (x << 2)) & 0x09249249u;
    return x;
}

int LeadingZeros(std::uint32_t x) { return x == 0 ? 32 : __builtin_clz(x); }

// Asks for the cache lines of an object ahead of use.
inline void Prefetch(const void* object, std::size_t size) {
    const char* p = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < size; offset += 64) __builtin_prefetch(p + offset, 0, 3);
    __builtin_prefetch(p + size - 1, 0, 3);
}

struct Box {
    glm::vec3 lo{INFINITY};
    glm::vec3 hi{-INFINITY};
    void Grow(const glm::vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    void Grow(const Box& b) {
        lo = glm::min(lo, b.lo);
        hi = glm::max(hi, b.hi);
    }
    float HalfArea() const {
        const glm::vec3 e = glm::max(hi - lo, glm::vec3(0.0f));
        return e.x * e.y + e.y * e.z + e.z * e.x;
    }
};

struct BinaryNode {
    Box box;
    std::uint32_t left = 0, right = 0;  // children of an inner node
    std::uint32_t first = 0, count = 0;  // triangles of a leaf (count > 0)
};

// Sorts keys on their bits 32 to 61 (the curve position), keeping the order of equal ones.
void SortByCurve(std::vector<std::uint64_t>& keys) {
    std::vector<std::uint64_t> other(keys.size());
    for (int pass = 0; pass < 3; ++pass) {
        const int shift = 32 + 10 * pass;
        std::uint32_t start[1024] = {};
        for (std::uint64_t k : keys) ++start[(k >> shift) & 1023];
        std::uint32_t sum = 0;
        for (std::uint32_t& s : start) {
            const std::uint32_t c = s;
            s = sum;
            sum += c;
        }
        for (std::uint64_t k : keys) other[start[(k >> shift) & 1023]++] = k;
        keys.swap(other);
    }
}

std::uint32_t CurveOf(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }

// Where the ordered keys of [begin, end) cross the largest cell boundary, or the middle
// when they all lie in one cell. Both parts are never empty.
std::uint32_t SplitPoint(const std::vector<std::uint64_t>& keys, std::uint32_t begin, std::uint32_t end) {
    const std::uint32_t first = CurveOf(keys[begin]);
    const std::uint32_t last = CurveOf(keys[end - 1]);
    if (first == last) return begin + (end - begin) / 2;
    const int prefix = LeadingZeros(first ^ last);
    // The last key that shares more than the common prefix with the first one.
    std::uint32_t split = begin;
    std::uint32_t step = end - 1 - begin;
    do {
        step = (step + 1) >> 1;
        const std::uint32_t probe = split + step;
        if (probe < end - 1 && LeadingZeros(first ^ CurveOf(keys[probe])) > prefix) split = probe;
    } while (step > 1);
    return split + 1;
}

}  // namespace

TriangleBvh::Survey TriangleBvh::SurveyTriangles(const glm::vec3* positions, std::size_t positionCount,
                                                 const std::uint32_t* indices, std::size_t indexCount) {
    Survey survey;
    Box box;
    for (std::size_t t = 0; t + 3 <= indexCount && survey.triangles < kMaxTriangles; t += 3) {
        const std::uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 >= positionCount || i1 >= positionCount || i2 >= positionCount) continue;
        const glm::vec3 &a = positions[i0], &b = positions[i1], &c = positions[i2];
        if (!Finite(a) || !Finite(b) || !Finite(c)) continue;
        box.Grow(a);
        box.Grow(b);
        box.Grow(c);
        ++survey.triangles;
    }
    if (survey.triangles > 0) {
        survey.min = box.lo;
        survey.max = box.hi;
    }
    return survey;
}

TriangleBvh::TriangleBvh(const glm::vec3* positions, std::size_t positionCount, const std::uint32_t* indices,
                         std::size_t indexCount) {
    // The kept triangles and the centres of their boxes.
    std::vector<std::uint32_t> kept;
    std::vector<glm::vec3> centres;
    kept.reserve(indexCount / 3);
    centres.reserve(indexCount / 3);
    Box centreBox;
    for (std::size_t t = 0; t + 3 <= indexCount && kept.size() < kMaxTriangles; t += 3) {
        const std::uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 >= positionCount || i1 >= positionCount || i2 >= positionCount) continue;
        const glm::vec3 &a = positions[i0], &b = positions[i1], &c = positions[i2];
        if (!Finite(a) || !Finite(b) || !Finite(c)) continue;
        const glm::vec3 centre = (glm::min(a, glm::min(b, c)) + glm::max(a, glm::max(b, c))) * 0.5f;
        kept.push_back(static_cast<std::uint32_t>(t / 3));
        centres.push_back(centre);
        centreBox.Grow(centre);
    }
    if (kept.empty()) return;
    const auto n = static_cast<std::uint32_t>(kept.size());

    // Position on the curve through the cells of a cube grid (1024 cells a side) over
    // the centres, with the longest axis taking the leading bit.
    std::vector<std::uint64_t> keys(n);
    {
        const glm::vec3 extent = centreBox.hi - centreBox.lo;
        int order[3] = {0, 1, 2};
        std::sort(order, order + 3, [&](int x, int y) { return extent[x] > extent[y]; });
        const float longest = extent[order[0]];
        const float scale = longest > 0.0f && std::isfinite(longest) ? 1023.99f / longest : 0.0f;
        for (std::uint32_t i = 0; i < n; ++i) {
            const glm::vec3 q = glm::clamp((centres[i] - centreBox.lo) * scale, glm::vec3(0.0f), glm::vec3(1023.0f));
            const std::uint32_t code = (Spread(static_cast<std::uint32_t>(q[order[0]])) << 2) |
                                       (Spread(static_cast<std::uint32_t>(q[order[1]])) << 1) |
                                       Spread(static_cast<std::uint32_t>(q[order[2]]));
            keys[i] = (static_cast<std::uint64_t>(code) << 32) | i;
        }
    }
    centres = {};
    SortByCurve(keys);

    // A binary tree over the ordered triangles; a parent always precedes its children.
    // Each leaf gathers its triangles into the next packet.
    std::vector<BinaryNode> tree;
    tree.reserve(n / 2 + 1);
    Box exact;
    m_Packets.reserve(n / 2 + 1);
    m_Source.reserve(n);
    {
        struct Range {
            std::uint32_t node, begin, end;
        };
        std::vector<Range> todo{{0, 0, n}};
        tree.emplace_back();
        while (!todo.empty()) {
            const Range r = todo.back();
            todo.pop_back();
            if (r.end - r.begin <= kMaxLeaf) {
                BinaryNode& leaf = tree[r.node];
                leaf.first = static_cast<std::uint32_t>(m_Packets.size());
                leaf.count = r.end - r.begin;
                for (std::uint32_t k = 0; k < leaf.count; k += 4) {
                    Packet packet;
                    for (std::uint32_t lane = 0; lane < 4; ++lane) {
                        glm::vec3 corner[3] = {glm::vec3(NAN), glm::vec3(NAN), glm::vec3(NAN)};
                        std::uint32_t source = kNoChild;
                        if (k + lane < leaf.count) {
                            source = kept[static_cast<std::uint32_t>(keys[r.begin + k + lane])];
                            const std::size_t i = 3 * std::size_t{source};
                            for (int j = 0; j < 3; ++j) {
                                corner[j] = positions[indices[i + static_cast<std::size_t>(j)]];
                                leaf.box.Grow(corner[j]);
                            }
                        }
                        for (int axis = 0; axis < 3; ++axis) {
                            packet.a[axis][lane] = corner[0][axis];
                            packet.b[axis][lane] = corner[1][axis];
                            packet.c[axis][lane] = corner[2][axis];
                        }
                        m_Source.push_back(source);
                    }
                    m_Packets.push_back(packet);
                }
                exact.Grow(leaf.box);
                // A little slack, so that rays running exactly along a face of the box
                // (a direction component of zero) still enter it.
                const glm::vec3 slack = (glm::abs(leaf.box.lo) + glm::abs(leaf.box.hi)) * 1e-6f + 1e-30f;
                leaf.box.lo -= slack;
                leaf.box.hi += slack;
                continue;
            }
            const std::uint32_t mid = SplitPoint(keys, r.begin, r.end);
            const auto left = static_cast<std::uint32_t>(tree.size());
            tree.emplace_back();
            tree.emplace_back();
            tree[r.node].left = left;
            tree[r.node].right = left + 1;
            todo.push_back({left + 1, mid, r.end});
            todo.push_back({left, r.begin, mid});
        }
    }
    keys = {};
    kept = {};
    m_TriangleCount = n;
    for (std::size_t i = tree.size(); i-- > 0;) {
        BinaryNode& node = tree[i];
        if (node.count == 0) {
            node.box = tree[node.left].box;
            node.box.Grow(tree[node.right].box);
        }
    }
    m_Min = exact.lo;
    m_Max = exact.hi;
    m_CullMin = tree[0].box.lo;
    m_CullMax = tree[0].box.hi;

    // Fold into four-child nodes: open the inner child with the largest surface until
    // there are four children or only leaves.
    const auto leafOf = [](const BinaryNode& b) { return kLeafBit | (((b.count - 1) / 4) << kCountShift) | b.first; };
    if (tree[0].count > 0) {
        m_Root = leafOf(tree[0]);
        return;
    }
    m_Nodes.reserve(tree.size() / 3 + 1);
    m_Nodes.emplace_back();
    m_Root = 0;
    struct Fold {
        std::uint32_t node, binary;
    };
    std::vector<Fold> todo{{0, 0}};
    while (!todo.empty()) {
        const Fold f = todo.back();
        todo.pop_back();
        std::uint32_t kids[4] = {tree[f.binary].left, tree[f.binary].right, 0, 0};
        int count = 2;
        while (count < 4) {
            int widest = -1;
            float widestArea = -1.0f;
            for (int j = 0; j < count; ++j) {
                const BinaryNode& c = tree[kids[j]];
                if (c.count == 0 && c.box.HalfArea() > widestArea) {
                    widestArea = c.box.HalfArea();
                    widest = j;
                }
            }
            if (widest < 0) break;
            const BinaryNode& opened = tree[kids[widest]];
            kids[widest] = opened.left;
            kids[count++] = opened.right;
        }
        for (int j = 0; j < 4; ++j) {
            std::uint32_t child = kNoChild;
            Box box;  // an empty box is never hit
            if (j < count) {
                const BinaryNode& c = tree[kids[j]];
                box = c.box;
                if (c.count > 0) {
                    child = leafOf(c);
                } else {
                    child = static_cast<std::uint32_t>(m_Nodes.size());
                    m_Nodes.emplace_back();
                    todo.push_back({child, kids[j]});
                }
            }
            Node& node = m_Nodes[f.node];
            for (int axis = 0; axis < 3; ++axis) {
                node.bounds[axis][j] = box.lo[axis];
                node.bounds[3 + axis][j] = box.hi[axis];
            }
            node.child[j] = child;
        }
    }
}

namespace {

// The corners of a packet's four lanes.
struct Corners {
    const float (&a)[3][4];
    const float (&b)[3][4];
    const float (&c)[3][4];
};

// The nearest hit among the lanes of a packet that is nearer than best; false if none.
// Writes the lane and its weights. The test is the one of Intersect::RayTriangle, four
// lanes at a time, worked in the same order so that every lane rounds as it would.
#if defined(ZEPHRON_SSE_LANES)
struct PacketRay {
    int kx, ky, kz;
    V4 ox, oy, oz;  // the origin on the renamed axes
    V4 sx, sy, sz;
};

struct ShearedLanes {
    V4 x, y, z;
};

inline ShearedLanes ShearLanes(const PacketRay& r, const float (&p)[3][4]) {
    const V4 z = Sub(Load(p[r.kz]), r.oz);
    return {Sub(Sub(Load(p[r.kx]), r.ox), Mul(r.sx, z)), Sub(Sub(Load(p[r.ky]), r.oy), Mul(r.sy, z)), z};
}

inline bool PacketHit(const Corners& p, const PacketRay& r, float& best, int& lane, float& u, float& v) {
    const ShearedLanes A = ShearLanes(r, p.a), B = ShearLanes(r, p.b), C = ShearLanes(r, p.c);
    const V4 U = Sub(Mul(C.x, B.y), Mul(C.y, B.x));
    const V4 V = Sub(Mul(A.x, C.y), Mul(A.y, C.x));
    const V4 W = Sub(Mul(B.x, A.y), Mul(B.y, A.x));
    const V4 zero = _mm_setzero_ps();
    // One sign for all three (a zero goes with either); lanes that are not numbers fail.
    const V4 inside = _mm_or_ps(_mm_cmpge_ps(Min(Min(U, V), W), zero), _mm_cmple_ps(Max(Max(U, V), W), zero));
    if (_mm_movemask_ps(inside) == 0) return false;  // the usual case
    const V4 det = _mm_add_ps(_mm_add_ps(U, V), W);
    const V4 T = Mul(_mm_add_ps(_mm_add_ps(Mul(U, A.z), Mul(V, B.z)), Mul(W, C.z)), r.sz);
    // The distance T / det compared without dividing: both turned to the sign of |det|.
    const V4 sign = _mm_and_ps(det, Splat(-0.0f));
    const V4 signedT = _mm_xor_ps(T, sign);
    const V4 size = _mm_xor_ps(det, sign);
    V4 ok = _mm_and_ps(inside, _mm_cmpgt_ps(size, zero));
    ok = _mm_and_ps(ok, _mm_cmpgt_ps(signedT, zero));
    ok = _mm_and_ps(ok, _mm_cmple_ps(signedT, Mul(Splat(best), size)));
    if (_mm_movemask_ps(ok) == 0) return false;
    // The nearest of the lanes that hit; the others count as infinitely far.
    const V4 inverse = _mm_div_ps(Splat(1.0f), det);
    const V4 tt = _mm_or_ps(_mm_and_ps(ok, Mul(T, inverse)), _mm_andnot_ps(ok, Splat(INFINITY)));
    V4 nearest = Min(tt, _mm_shuffle_ps(tt, tt, _MM_SHUFFLE(2, 3, 0, 1)));
    nearest = Min(nearest, _mm_shuffle_ps(nearest, nearest, _MM_SHUFFLE(1, 0, 3, 2)));
    const float t = _mm_cvtss_f32(nearest);
    if (!(t > 0.0f && t <= best && t < INFINITY)) return false;
    lane = __builtin_ctz(static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(ok, _mm_cmpeq_ps(tt, nearest)))));
    alignas(16) float us[4], vs[4];
    Store(us, Mul(V, inverse));
    Store(vs, Mul(W, inverse));
    best = t;
    u = us[lane];
    v = vs[lane];
    return true;
}
#else
struct PacketRay {
    const Intersect::TriangleRay* ray;
};

inline bool PacketHit(const Corners& p, const PacketRay& r, float& best, int& lane, float& u, float& v) {
    bool found = false;
    for (int j = 0; j < 4; ++j) {
        float t, uu, vv;
        if (Intersect::RayTriangle(*r.ray, {p.a[0][j], p.a[1][j], p.a[2][j]}, {p.b[0][j], p.b[1][j], p.b[2][j]},
                                   {p.c[0][j], p.c[1][j], p.c[2][j]}, best, t, uu, vv)) {
            best = t;
            lane = j;
            u = uu;
            v = vv;
            found = true;
        }
    }
    return found;
}
#endif

}  // namespace

bool TriangleBvh::LanesInSimd() {
#if defined(ZEPHRON_SSE_LANES)
    return true;
#else
    return false;
#endif
}

bool TriangleBvh::NearestHit(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, Hit& hit) const {
    if (m_Root == kNoChild || !(maxDistance > 0.0f)) return false;
    const glm::vec3 inv = Intersect::SafeInverse(dir);
    if (Intersect::RayAabbEntry(origin, inv, m_CullMin, m_CullMax, maxDistance) < 0.0f) return false;

    // The planes a ray meets first on each axis depend on the sign of its direction.
    const int nearX = inv.x < 0.0f ? 3 : 0, nearY = inv.y < 0.0f ? 4 : 1, nearZ = inv.z < 0.0f ? 5 : 2;
    const int farX = 3 - nearX, farY = 5 - nearY, farZ = 7 - nearZ;
    const V4 ox = Splat(origin.x), oy = Splat(origin.y), oz = Splat(origin.z);
    const V4 ix = Splat(inv.x), iy = Splat(inv.y), iz = Splat(inv.z);
    const V4 zero = Splat(0.0f);
    // Boxes are entered up to a few roundings late and left as early: widening the exit
    // keeps a ray from slipping past a box that it grazes.
    const V4 widen = Splat(Intersect::kBoxExitWidening);
    const Intersect::TriangleRay triangleRay = Intersect::TriangleRay::From(origin, dir);
    if (!triangleRay.usable) return false;
#if defined(ZEPHRON_SSE_LANES)
    const PacketRay packetRay{triangleRay.kx,          triangleRay.ky,          triangleRay.kz,
                              Splat(origin[triangleRay.kx]), Splat(origin[triangleRay.ky]), Splat(origin[triangleRay.kz]),
                              Splat(triangleRay.sx),   Splat(triangleRay.sy),   Splat(triangleRay.sz)};
#else
    const PacketRay packetRay{&triangleRay};
#endif

    struct Entry {
        std::uint32_t child;
        float enter;
    };
    Entry stack[kStackSize];
    int top = 0;
    float best = maxDistance;
    std::uint32_t bestLane = kNoChild;
    float bestU = 0.0f, bestV = 0.0f;
    std::uint32_t current = m_Root;
    for (;;) {
        if ((current & kLeafBit) == 0) {
            const Node& node = m_Nodes[current];
            const V4 enter = Max(Max(Mul(Sub(Load(node.bounds[nearX]), ox), ix), Mul(Sub(Load(node.bounds[nearY]), oy), iy)),
                                 Max(Mul(Sub(Load(node.bounds[nearZ]), oz), iz), zero));
            const V4 leave = Min(Mul(Min(Min(Mul(Sub(Load(node.bounds[farX]), ox), ix), Mul(Sub(Load(node.bounds[farY]), oy), iy)),
                                         Mul(Sub(Load(node.bounds[farZ]), oz), iz)),
                                     widen),
                                 Splat(best));
            int mask = LessEqualMask(enter, leave);
            if (mask != 0) {
                const int j0 = __builtin_ctz(static_cast<unsigned>(mask));
                mask &= mask - 1;
                if (mask == 0) {
                    current = node.child[j0];
                    continue;
                }
                // Several children: the nearest next, the others wait with nearer ones on top.
                alignas(16) float t[4];
                Store(t, enter);
                std::uint32_t kids[4] = {node.child[j0]};
                float ts[4] = {t[j0]};
                int count = 1;
                do {
                    const int j = __builtin_ctz(static_cast<unsigned>(mask));
                    mask &= mask - 1;
                    int m = count++;
                    for (; m > 0 && ts[m - 1] > t[j]; --m) {
                        ts[m] = ts[m - 1];
                        kids[m] = kids[m - 1];
                    }
                    ts[m] = t[j];
                    kids[m] = node.child[j];
                } while (mask != 0);
                for (int m = count - 1; m > 0; --m) {
                    stack[top++] = {kids[m], ts[m]};
                    // Their memory is likely wanted soon: fetch it while the nearest is walked.
                    if (kids[m] & kLeafBit)
                        Prefetch(&m_Packets[kids[m] & kPacketMask], sizeof(Packet) * (((kids[m] >> kCountShift) & 3u) + 1));
                    else
                        Prefetch(&m_Nodes[kids[m]], sizeof(Node));
                }
                current = kids[0];
                continue;
            }
        } else {
            const std::uint32_t first = current & kPacketMask;
            const std::uint32_t last = first + ((current >> kCountShift) & 3u);
            for (std::uint32_t packet = first; packet <= last; ++packet) {
                const Packet& p = m_Packets[packet];
                int lane = 0;
                float u = 0.0f, v = 0.0f;
                if (PacketHit({p.a, p.b, p.c}, packetRay, best, lane, u, v)) {
                    bestLane = packet * 4 + static_cast<std::uint32_t>(lane);
                    bestU = u;
                    bestV = v;
                }
            }
        }
        // The next waiting subtree that could still hold a nearer hit.
        for (;;) {
            if (top == 0) goto done;
            const Entry& e = stack[--top];
            if (e.enter <= best) {
                current = e.child;
                break;
            }
        }
    }
done:
    if (bestLane == kNoChild) return false;
    const Packet& p = m_Packets[bestLane / 4];
    const std::uint32_t lane = bestLane % 4;
    const glm::vec3 a(p.a[0][lane], p.a[1][lane], p.a[2][lane]);
    const glm::vec3 e1 = glm::vec3(p.b[0][lane], p.b[1][lane], p.b[2][lane]) - a;
    const glm::vec3 e2 = glm::vec3(p.c[0][lane], p.c[1][lane], p.c[2][lane]) - a;
    glm::vec3 normal = glm::cross(e1, e2);
    if (glm::dot(normal, dir) > 0.0f) normal = -normal;
    const float length = glm::length(normal);
    hit.distance = best;
    hit.triangle = m_Source[bestLane];
    hit.u = bestU;
    hit.v = bestV;
    hit.normal = length > 0.0f ? normal / length : -dir;
    return true;
}

TriangleBvh::Stats TriangleBvh::ComputeStats() const {
    Stats stats;
    if (m_Root == kNoChild) return stats;
    struct Item {
        std::uint32_t child;
        int depth;
    };
    std::vector<Item> todo{{m_Root, 1}};
    while (!todo.empty()) {
        const Item item = todo.back();
        todo.pop_back();
        if (item.child & kLeafBit) {
            ++stats.leaves;
            const std::uint32_t first = item.child & kPacketMask;
            const std::uint32_t lanes = 4 * (((item.child >> kCountShift) & 3u) + 1);
            std::size_t triangles = 0;
            for (std::uint32_t k = 0; k < lanes; ++k) triangles += m_Source[4 * first + k] != kNoChild ? 1 : 0;
            stats.largestLeaf = std::max(stats.largestLeaf, triangles);
            continue;
        }
        ++stats.nodes;
        stats.depth = std::max(stats.depth, item.depth);
        for (std::uint32_t c : m_Nodes[item.child].child)
            if (c != kNoChild) todo.push_back({c, item.depth + 1});
    }
    return stats;
}

}  // namespace Engine
