#include "Entity.h"
#include "Map.h"
#include "MapFloor.h"
#include "Tile.h"

#include <benchmark/benchmark.h>
#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/property_map/property_map.hpp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using dun::Util::Vec2f;
using dun::Util::Vec2i;

namespace {

constexpr std::int32_t floorSize = 256;

// An entity that only stands: the one that searches, and the ones standing in its way.
class Stander : public IEntity {
public:
    Stander() : IEntity(ENEMY) {
        dynamic = true;
        dimensions = Vec2f(0.6f, 0.6f);
        heuristicSolid = 1;
        heuristicWall = 0;
        // Another enemy in the way is walked around where that is cheaper, not through.
        heuristicByType[static_cast<std::size_t>(heuristicSlot(ENEMY))] = 4;
    }

    void init(dun::Media::Config&, const String&) override {}
    void update(float) override {}
    void event(const EntityEvent&) override {}
    void render(DrawQueue&) override {}
    void reset() override {}
};

struct Step {
    std::int32_t cost = 0;
};
// The graph form Boost offers for a graph that does not change: its edges packed row by row.
using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Step>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

// One floor, the searcher standing on it, and the same cells as a Boost graph: an edge from every usable
// cell to each usable neighbour findPath may step to (a diagonal only with both cells beside it usable),
// weighted by the cost of the cell stepped on.
struct World {
    World() {
        open = ITile::getTileObject(ITile::SOLID);
        wall = ITile::getTileObject(ITile::WALL);
        floor = &map.getFloor(0);
        floor->create(0, Vec2i(floorSize, floorSize));
        setAll(open.get());
        searcher.map = &map;
        searcher.id = 0;
    }

    void setAll(const ITile* tile) {
        for (std::int32_t row = 0; row < floorSize; ++row) {
            for (std::int32_t column = 0; column < floorSize; ++column) {
                floor->getCell(column, row).tile = const_cast<ITile*>(tile);
            }
        }
    }

    // A maze with one way between any two of its rooms (the rooms at odd coordinates), dug by a seeded
    // depth-first walk, so both searches must follow the same corridors.
    void digMaze() {
        setAll(wall.get());
        constexpr std::int32_t rooms = (floorSize - 1) / 2;
        std::vector<bool> dug(static_cast<std::size_t>(rooms * rooms), false);
        std::mt19937 random(15);
        std::vector<Vec2i> stack{Vec2i(0, 0)};
        dug[0] = true;
        floor->getCell(1, 1).tile = open.get();
        const Vec2i steps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        while (!stack.empty()) {
            const Vec2i at = stack.back();
            Vec2i choices[4];
            int count = 0;
            for (const Vec2i& step : steps) {
                const Vec2i next(at[0] + step[0], at[1] + step[1]);
                if (next[0] >= 0 && next[1] >= 0 && next[0] < rooms && next[1] < rooms &&
                    !dug[static_cast<std::size_t>(next[1] * rooms + next[0])]) {
                    choices[count++] = next;
                }
            }
            if (count == 0) {
                stack.pop_back();
                continue;
            }
            const Vec2i next = choices[std::uniform_int_distribution<int>(0, count - 1)(random)];
            dug[static_cast<std::size_t>(next[1] * rooms + next[0])] = true;
            floor->getCell(at[0] + next[0] + 1, at[1] + next[1] + 1).tile = open.get();
            floor->getCell(next[0] * 2 + 1, next[1] * 2 + 1).tile = open.get();
            stack.push_back(next);
        }
    }

    // Entities scattered over the field, none on the cells the searches start or end on.
    void scatter(std::int32_t count, const Vec2i& start, const Vec2i& goal) {
        std::mt19937 random(2000);
        std::uniform_real_distribution<float> place(1.0f, floorSize - 1.0f);
        while (static_cast<std::int32_t>(standers.size()) < count) {
            const Vec2f position(place(random), place(random));
            const auto near = [&position](const Vec2i& cell) {
                return std::abs(position[0] - (static_cast<float>(cell[0]) + 0.5f)) < 1.5f &&
                       std::abs(position[1] - (static_cast<float>(cell[1]) + 0.5f)) < 1.5f;
            };
            if (near(start) || near(goal)) {
                continue;
            }
            auto stander = std::make_unique<Stander>();
            stander->id = static_cast<std::int32_t>(standers.size()) + 1;
            stander->map = &map;
            stander->position = position;
            stander->currentFloor = floor;
            floor->addDynamicEntity(stander.get());
            standers.push_back(std::move(stander));
        }
        floor->rebuildContacts();
    }

    void buildGraph() {
        std::vector<std::pair<std::size_t, std::size_t>> edges;
        std::vector<Step> steps;
        std::vector<std::int32_t> costs(static_cast<std::size_t>(floorSize) * floorSize);
        for (std::int32_t row = 0; row < floorSize; ++row) {
            for (std::int32_t column = 0; column < floorSize; ++column) {
                costs[vertex(Vec2i(column, row))] = floor->tileCost(Vec2i(column, row), &searcher);
            }
        }
        const auto usable = [&costs](std::int32_t column, std::int32_t row) {
            return column >= 0 && row >= 0 && column < floorSize && row < floorSize &&
                   costs[static_cast<std::size_t>(row * floorSize + column)] >= 1;
        };
        for (std::int32_t row = 0; row < floorSize; ++row) {
            for (std::int32_t column = 0; column < floorSize; ++column) {
                if (!usable(column, row)) {
                    continue;
                }
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    for (std::int32_t dy = -1; dy <= 1; ++dy) {
                        const std::int32_t x = column + dx;
                        const std::int32_t y = row + dy;
                        if ((dx == 0 && dy == 0) || !usable(x, y) ||
                            (dx != 0 && dy != 0 && (!usable(x, row) || !usable(column, y)))) {
                            continue;
                        }
                        edges.emplace_back(vertex(Vec2i(column, row)), vertex(Vec2i(x, y)));
                        steps.push_back(Step{costs[vertex(Vec2i(x, y))]});
                    }
                }
            }
        }
        // The edges are made in the order of their source cells, as this constructor needs.
        graph = Graph(boost::edges_are_sorted, edges.begin(), edges.end(), steps.begin(),
                      static_cast<std::size_t>(floorSize) * floorSize);
        const std::size_t count = boost::num_vertices(graph);
        predecessors.resize(count);
        distances.resize(count);
        priorities.resize(count);
        colours.resize(count);
    }

    static std::size_t vertex(const Vec2i& cell) {
        return static_cast<std::size_t>(cell[1]) * floorSize + static_cast<std::size_t>(cell[0]);
    }

    // The total cost of a route as findPath gives it: the cost of every cell stepped on.
    std::int64_t routeCost(const std::vector<Vec2i>& route) {
        std::int64_t total = 0;
        for (const Vec2i& cell : route) {
            total += floor->tileCost(cell, &searcher);
        }
        return total;
    }

    Map map;
    std::unique_ptr<ITile> open;
    std::unique_ptr<ITile> wall;
    MapFloor* floor = nullptr;
    Stander searcher;
    std::vector<std::unique_ptr<Stander>> standers;
    Graph graph;
    // Boost's search state, kept across searches like findPath's node grid.
    std::vector<Vertex> predecessors;
    std::vector<std::int64_t> distances;
    std::vector<std::int64_t> priorities;
    std::vector<boost::default_color_type> colours;
};

// findPath's priority: the column distance weighs ten times the row distance.
class Heuristic : public boost::astar_heuristic<Graph, std::int64_t> {
public:
    explicit Heuristic(const Vec2i& goal) : goal(goal) {}
    std::int64_t operator()(Vertex at) const {
        const auto column = static_cast<std::int32_t>(at % floorSize);
        const auto row = static_cast<std::int32_t>(at / floorSize);
        return 10 * static_cast<std::int64_t>(std::abs(goal[0] - column)) + std::abs(goal[1] - row);
    }

private:
    Vec2i goal;
};

struct GoalReached {};

class StopAtGoal : public boost::default_astar_visitor {
public:
    explicit StopAtGoal(Vertex goal) : goal(goal) {}
    void examine_vertex(Vertex at, const Graph&) const {
        if (at == goal) {
            throw GoalReached{};
        }
    }

private:
    Vertex goal;
};

// Boost's A* from start to goal, the route written as findPath writes it (start left out); returns the
// total cost, or -1 when the goal is out of reach.
std::int64_t boostSearch(World& world, const Vec2i& start, const Vec2i& goal, std::vector<Vec2i>& route) {
    route.clear();
    const Vertex from = World::vertex(start);
    const Vertex to = World::vertex(goal);
    try {
        const auto index = boost::get(boost::vertex_index, world.graph);
        boost::astar_search(world.graph, from, Heuristic(goal), StopAtGoal(to),
                            boost::make_iterator_property_map(world.predecessors.begin(), index),
                            boost::make_iterator_property_map(world.priorities.begin(), index),
                            boost::make_iterator_property_map(world.distances.begin(), index),
                            boost::get(&Step::cost, world.graph), index,
                            boost::make_iterator_property_map(world.colours.begin(), index),
                            std::less<std::int64_t>(), boost::closed_plus<std::int64_t>(),
                            std::numeric_limits<std::int64_t>::max(), std::int64_t{0});
    } catch (const GoalReached&) {
        for (Vertex at = to; at != from; at = world.predecessors[at]) {
            route.emplace_back(static_cast<std::int32_t>(at % floorSize),
                               static_cast<std::int32_t>(at / floorSize));
        }
        std::reverse(route.begin(), route.end());
        return world.distances[to];
    }
    return -1;
}

struct Case {
    World* world;
    Vec2i start;
    Vec2i goal;
};

// The case's world, built once; both searches are run once here and must agree on the cost of the route
// they find, or the comparison would not be between equal searches.
Case makeCase(const char* name) {
    static World open;
    static World maze;
    static World crowded;
    static bool built = false;
    if (!built) {
        maze.digMaze();
        crowded.scatter(2000, Vec2i(1, 1), Vec2i(floorSize - 3, floorSize - 3));
        for (World* world : {&open, &maze, &crowded}) {
            world->buildGraph();
        }
        built = true;
    }
    const std::string which(name);
    // Corner to corner, on a room of the maze.
    Case made{&open, Vec2i(1, 1), Vec2i(floorSize - 3, floorSize - 3)};
    if (which == "Neighbour") {
        made.start = Vec2i(floorSize / 2, floorSize / 2);
        made.goal = Vec2i(floorSize / 2 + 1, floorSize / 2);
    } else if (which == "Maze") {
        made.world = &maze;
    } else if (which == "Entities") {
        made.world = &crowded;
    }
    World& world = *made.world;
    std::vector<Vec2i> ours;
    world.floor->findPath(ours, &world.searcher, made.start, made.goal);
    std::vector<Vec2i> theirs;
    const std::int64_t boostCost = boostSearch(world, made.start, made.goal, theirs);
    const std::int64_t ourCost = ours.empty() ? -1 : world.routeCost(ours);
    if (ourCost != boostCost || ourCost < 0) {
        std::fprintf(stderr,
                     "path_bench: the %s case is not a fair comparison: findPath's route costs %lld over %zu "
                     "cells, Boost's A* route costs %lld over %zu cells\n",
                     name, static_cast<long long>(ourCost), ours.size(), static_cast<long long>(boostCost),
                     theirs.size());
        std::abort();
    }
    return made;
}

void runFindPath(benchmark::State& state, const char* name) {
    const Case c = makeCase(name);
    std::vector<Vec2i> route;
    for (auto _ : state) {
        c.world->floor->findPath(route, &c.world->searcher, c.start, c.goal);
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["cells"] = static_cast<double>(route.size());
}

void runBoost(benchmark::State& state, const char* name) {
    const Case c = makeCase(name);
    std::vector<Vec2i> route;
    for (auto _ : state) {
        benchmark::DoNotOptimize(boostSearch(*c.world, c.start, c.goal, route));
    }
    state.counters["cells"] = static_cast<double>(route.size());
}

#define PATH_CASE(Name)                                                                                      \
    void BM_FindPath_##Name(benchmark::State& state) {                                                       \
        runFindPath(state, #Name);                                                                           \
    }                                                                                                        \
    void BM_BoostAStar_##Name(benchmark::State& state) {                                                     \
        runBoost(state, #Name);                                                                              \
    }                                                                                                        \
    BENCHMARK(BM_FindPath_##Name)->Unit(benchmark::kMicrosecond);                                            \
    BENCHMARK(BM_BoostAStar_##Name)->Unit(benchmark::kMicrosecond)

// Corner to corner across an open field, between two neighbouring cells of it, through a maze, and
// across a field where 2,000 entities stand.
PATH_CASE(Open);
PATH_CASE(Neighbour);
PATH_CASE(Maze);
PATH_CASE(Entities);

} // namespace
