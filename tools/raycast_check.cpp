// Checks the ray casts of the bounding volume hierarchy against the plain reference
// (every triangle, double precision) on many random rays and on rays aimed exactly at
// the corners and edge middles of closed meshes, and prints how many disagree.
//
//   raycast_check [SCALE]    rays per mesh and kind in multiples of SCALE (default 100000,
//                            about a million rays in all); exits non-zero on any wrong hit
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/physics/TriangleBvh.h"
#include "support/RayReference.h"

namespace {

struct Tally {
    std::size_t rays = 0, hits = 0, wrong = 0, grazing = 0;
    double worstGap = 0.0;  // the largest distance gap among the agreeing hits, relative
};

Tally Check(const RayReference::Mesh& mesh, const std::vector<RayReference::Ray>& rays) {
    const Engine::TriangleBvh bvh(mesh.positions, mesh.indices);
    const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<Tally> parts(threads);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < threads; ++w)
        pool.emplace_back([&, w] {
            Tally& tally = parts[w];
            for (std::size_t i; (i = next.fetch_add(1)) < rays.size();) {
                const RayReference::Ray& ray = rays[i];
                Engine::TriangleBvh::Hit got;
                const bool hit = bvh.NearestHit(ray.origin, ray.direction, INFINITY, got);
                const RayReference::Verdict v = RayReference::Judge(mesh, ray, hit, got.distance, got.triangle);
                ++tally.rays;
                tally.hits += hit ? 1 : 0;
                tally.grazing += v.grazing ? 1 : 0;
                if (!v.agrees) {
                    ++tally.wrong;
                    if (tally.wrong <= 3)
                        std::fprintf(stderr, "  ray %zu: reference %s %.9g (triangle %zu), cast %s %.9g (triangle %u)\n", i,
                                     v.wanted ? "hits at" : "misses", v.wanted ? v.want.distance : 0.0, v.want.triangle,
                                     hit ? "hits at" : "misses", hit ? got.distance : 0.0, got.triangle);
                } else if (hit && !v.grazing) {
                    tally.worstGap = std::max(tally.worstGap, std::fabs(got.distance - v.want.distance) / v.want.distance);
                }
            }
        });
    for (auto& t : pool) t.join();
    Tally all;
    for (const Tally& t : parts) {
        all.rays += t.rays;
        all.hits += t.hits;
        all.wrong += t.wrong;
        all.grazing += t.grazing;
        all.worstGap = std::max(all.worstGap, t.worstGap);
    }
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t scale = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    struct Case {
        int triangles;
        std::size_t random, aimed;
    };
    // Brute force costs rays times triangles: fewer rays on the larger meshes. The default
    // scale makes a little over a million rays.
    const Case cases[] = {{10000, 3 * scale, scale},
                          {20000, 2 * scale, 32 * scale / 10},
                          {100000, 4 * scale / 10, 4 * scale / 10},
                          {1000000, 4 * scale / 100, 4 * scale / 100}};
    std::size_t totalRays = 0, totalWrong = 0;
    std::printf("%-10s %-12s %10s %10s %8s %8s %12s\n", "triangles", "rays", "count", "hit rate", "wrong", "grazing",
                "worst gap");
    for (const Case& c : cases) {
        const glm::vec3 centre(0.1f, 1.0f, -0.2f);
        const RayReference::Mesh mesh = RayReference::ClosedBody(c.triangles, centre);
        for (int kind = 0; kind < 2; ++kind) {
            const std::size_t count = kind == 0 ? c.random : c.aimed;
            if (count == 0) continue;
            const auto set = kind == 0 ? RayReference::RandomRays(mesh, count, 17u + c.triangles, centre, 4.0f)
                                       : RayReference::EdgeAimedRays(mesh, count, 29u + c.triangles, centre, 4.0f);
            const Tally t = Check(mesh, set);
            std::printf("%-10d %-12s %10zu %10.6f %8zu %8zu %12.2e\n", c.triangles, kind == 0 ? "random" : "edge-aimed",
                        t.rays, double(t.hits) / double(t.rays), t.wrong, t.grazing, t.worstGap);
            std::fflush(stdout);
            totalRays += t.rays;
            totalWrong += t.wrong;
        }
    }
    std::printf("total: %zu rays, %zu wrong nearest hits\n", totalRays, totalWrong);
    return totalWrong == 0 ? 0 : 1;
}
