// The islands of a mesh: the pieces joined both ways by walks and links, found as the
// strongly connected components of Detour's polygon links (one-way links make the graph
// directed), and which islands a one-way link leads on to.

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/navigation/nav_mesh_internal.h"

namespace platform::nav {
namespace {

// Tests the same bit setUpFilter requires, so an island holds just those polygons a query may step
// on.
bool enterable(const dtPoly& poly) { return (poly.flags & kWalkableFlag) != 0; }

// The polygons of every tile as one numbered list.
class PolygonGraph {
 public:
  // base_ is a running sum with one entry more than there are tile slots. Slots holding 3, 0 and 2
  // polygons give {0, 3, 3, 5}, so polygon 1 of tile 2 is node 4. An unused slot adds nothing but
  // keeps its entry, which lets nodeOf index by tile directly.
  explicit PolygonGraph(const dtNavMesh& mesh) : mesh_(mesh) {
    base_.assign(static_cast<std::size_t>(mesh.getMaxTiles()) + 1, 0);
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
      const dtMeshTile* tile = mesh.getTile(t);
      const int polys = tile != nullptr && tile->header != nullptr ? tile->header->polyCount : 0;
      base_[t + 1] = base_[t] + polys;
    }
    // The reverse table turns a node back into its tile without searching base_.
    tileOf_.resize(static_cast<std::size_t>(size()));
    for (int t = 0; t < mesh.getMaxTiles(); ++t)
      for (int n = base_[t]; n < base_[t + 1]; ++n) tileOf_[n] = t;
  }
  int size() const { return base_.back(); }
  int nodeOf(int tile, int poly) const { return base_[tile] + poly; }
  const dtMeshTile& tile(int node) const { return *mesh_.getTile(tileOf_[node]); }
  const dtPoly& poly(int node) const { return tile(node).polys[node - base_[tileOf_[node]]]; }
  unsigned int firstLink(int node) const { return poly(node).firstLink; }
  unsigned int nextLink(int node, unsigned int link) const { return tile(node).links[link].next; }
  // The node a link leads to, or -1 when it leads nowhere an agent may enter.
  int target(int node, unsigned int link) const {
    const dtPolyRef ref = tile(node).links[link].ref;
    const dtMeshTile* to = nullptr;
    const dtPoly* poly = nullptr;
    // The reference is resolved before it is decoded: a null or stale one fails here, so the tile
    // and polygon indices taken from it below are known to exist.
    if (dtStatusFailed(mesh_.getTileAndPolyByRef(ref, &to, &poly)) || !enterable(*poly)) return -1;
    unsigned int salt = 0;
    unsigned int it = 0;
    unsigned int ip = 0;
    mesh_.decodePolyId(ref, salt, it, ip);
    return nodeOf(static_cast<int>(it), static_cast<int>(ip));
  }

 private:
  const dtNavMesh& mesh_;
  std::vector<int> base_;
  std::vector<int> tileOf_;
};

}  // namespace

// An island is numbered when its search closes, so whatever a one-way link leads to is numbered
// before the island it leaves. A ledge with a drop to the ground gives ground 0 and ledge 1,
// whichever the search meets first.
void findIslands(const dtNavMesh& mesh, std::vector<std::vector<int>>* islands,
                 std::vector<std::vector<int>>* downstream) {
  const PolygonGraph graph(mesh);
  const int count = graph.size();
  std::vector<int> island(static_cast<std::size_t>(count), -1);
  // Tarjan's components, without recursion: a level's mesh may have thousands of polygons.
  std::vector<int> order(static_cast<std::size_t>(count), -1);
  // The earliest visit number known to be reachable from the node among nodes whose island is
  // still open.
  std::vector<int> low(static_cast<std::size_t>(count), 0);
  std::vector<char> onStack(static_cast<std::size_t>(count), 0);
  std::vector<int> stack;
  // Stands in for the call stack. The stored link is where the scan of a node resumes once the
  // node it opened is finished.
  std::vector<std::pair<int, unsigned int>> calls;  // node, its next link to look at
  int counter = 0;
  int islandCount = 0;
  const auto open = [&](int node) {
    order[node] = low[node] = counter++;
    stack.push_back(node);
    onStack[node] = 1;
    calls.emplace_back(node, graph.firstLink(node));
  };
  for (int start = 0; start < count; ++start) {
    if (order[start] != -1 || !enterable(graph.poly(start))) continue;
    open(start);
    while (!calls.empty()) {
      auto& [node, link] = calls.back();
      if (link != DT_NULL_LINK) {
        const int next = graph.target(node, link);
        // The cursor moves on before open() can grow `calls`. Moved later, it would be written
        // through a dangling reference, or the same link would be looked at again.
        link = graph.nextLink(node, link);
        if (next < 0) continue;
        if (order[next] == -1) {
          open(next);  // invalidates `node` and `link`
        } else if (onStack[next]) {
          // A visited node that has left the stack belongs to a closed island. Counting it would
          // lower this node's value through a one-way link and merge two islands that are not
          // joined both ways.
          low[node] = std::min(low[node], order[next]);
        }
        continue;
      }
      const int done = node;
      calls.pop_back();
      // Nothing earlier is reachable, so this node is the first of its island and the rest lie
      // above it on the stack. With A and B linked both ways, order is 0 and 1 and low[B] falls to
      // 0: B closes nothing, then A takes both.
      if (low[done] == order[done]) {
        for (;;) {
          const int member = stack.back();
          stack.pop_back();
          onStack[member] = 0;
          island[member] = islandCount;
          if (member == done) break;
        }
        ++islandCount;
      }
      // Hands the result to the node that opened this one, as a returning recursive call would.
      // After a closed island it changes nothing, since that low is above the caller's own order.
      if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[done]);
    }
  }

  downstream->assign(static_cast<std::size_t>(islandCount), {});
  for (int node = 0; node < count; ++node) {
    if (island[node] < 0) continue;
    for (unsigned int l = graph.firstLink(node); l != DT_NULL_LINK; l = graph.nextLink(node, l)) {
      const int next = graph.target(node, l);
      // Links inside one island add no new destination, so only those that cross to another are
      // kept.
      if (next >= 0 && island[next] != island[node])
        (*downstream)[static_cast<std::size_t>(island[node])].push_back(island[next]);
    }
  }
  for (std::vector<int>& to : *downstream) {
    // Several links may lead to the same island; sorting brings the repeats together for unique().
    std::sort(to.begin(), to.end());
    to.erase(std::unique(to.begin(), to.end()), to.end());
  }

  islands->assign(static_cast<std::size_t>(mesh.getMaxTiles()), {});
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    // Unused tile slots keep an empty list, so the outer index stays Detour's tile index.
    if (tile == nullptr || tile->header == nullptr) continue;
    auto& perPoly = (*islands)[static_cast<std::size_t>(t)];
    perPoly.resize(static_cast<std::size_t>(tile->header->polyCount));
    for (int p = 0; p < tile->header->polyCount; ++p) perPoly[p] = island[graph.nodeOf(t, p)];
  }
}

int NavMesh::Impl::islandOf(dtPolyRef ref) const {
  // Checked first because decodePolyId only unpacks bits. A valid reference guarantees that both
  // indices below are in range.
  if (!mesh->isValidPolyRef(ref)) return -1;
  unsigned int salt = 0;
  unsigned int it = 0;
  unsigned int ip = 0;
  mesh->decodePolyId(ref, salt, it, ip);
  return islands[it][ip];
}

// A depth-first walk over islands, not polygons. Within one island the answer is immediate;
// otherwise only `downstream` is followed, so a ledge above a drop reaches the ground while the
// ground does not reach the ledge.
bool NavMesh::Impl::reaches(dtPolyRef from, dtPolyRef to) const {
  const int start = islandOf(from);
  const int goal = islandOf(to);
  if (start < 0 || goal < 0) return false;
  if (start == goal) return true;
  // Down the one-way links: a handful of islands at most in a level.
  std::vector<int> seen{start};
  std::vector<int> open{start};
  while (!open.empty()) {
    const int at = open.back();
    open.pop_back();
    for (const int next : downstream[static_cast<std::size_t>(at)]) {
      if (next == goal) return true;
      if (std::find(seen.begin(), seen.end(), next) != seen.end()) continue;
      seen.push_back(next);
      open.push_back(next);
    }
  }
  return false;
}

}  // namespace platform::nav
