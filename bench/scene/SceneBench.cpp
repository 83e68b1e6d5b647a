// Per-frame costs of the scene graph: the matrix product every visit uses,
// a visit of a wide tree whose children are re-sorted each frame, and the
// stepping of long action sequences.
#include "actions/KSMoveBy.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSSequence.h"
#include "base/KSPoolManager.h"
#include "core/KSActionManager.h"
#include "core/KSDirector.h"
#include "math/mxGLMatrix.h"
#include "math/mxMat4.h"
#include "nodes/KSNode.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kestrel;

static void BM_Mat4Multiply(benchmark::State& state)
{
    mxMat4 a;
    mxMat4 b;
    mxMat4Translation(&a, 1, 2, 3);
    mxMat4Translation(&b, 4, 5, 6);
    a.mat[1] = 0.5f;
    for (auto _ : state) {
        mxMat4Multiply(&a, &a, &b);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_Mat4Multiply);

static void BM_Mat4Inverse(benchmark::State& state)
{
    mxMat4 ortho;
    mxMat4OrthographicProjection(&ortho, 0, 960, 0, 640, -1024, 1024);
    mxMat4 inverse;
    for (auto _ : state)
        benchmark::DoNotOptimize(mxMat4Inverse(&inverse, &ortho));
}
BENCHMARK(BM_Mat4Inverse);

// One root with n children of mixed z; every frame one child is reordered,
// so the sort runs over a nearly sorted array.
static void BM_VisitWideTree(benchmark::State& state)
{
    KSNode* root = KSNode::create();
    root->retain();
    std::vector<KSNode*> children;
    for (int64_t i = 0; i < state.range(0); ++i) {
        KSNode* child = KSNode::create();
        child->setPosition(KSPoint(static_cast<float>(i), 1.0f));
        child->setRotation(static_cast<float>(i % 360));
        root->addChild(child, static_cast<int>(i % 7) - 3);
        children.push_back(child);
    }
    KSPoolManager::sharedPoolManager()->pop();
    size_t next = 0;
    for (auto _ : state) {
        root->reorderChild(children[next], children[next]->getZOrder());
        children[next]->setPositionX(children[next]->getPositionX() + 1.0f);
        next = (next + 1) % children.size();
        root->visit();
    }
    state.SetComplexityN(state.range(0));
    root->release();
    mxGLFreeAll();
}
BENCHMARK(BM_VisitWideTree)->Range(16, 4096)->Complexity();

// Nodes each running a repeated sequence of n moves.
static void BM_StepSequences(benchmark::State& state)
{
    KSNode* node = KSNode::create();
    node->retain();
    node->onEnter();
    std::vector<KSFiniteTimeAction*> moves;
    for (int64_t i = 0; i < state.range(0); ++i)
        moves.push_back(KSMoveBy::create(0.1f, KSPoint(1, 0)));
    node->runAction(KSRepeatForever::create(KSSequence::createFromList(moves.data(), moves.size())));
    KSPoolManager::sharedPoolManager()->pop();
    KSActionManager* manager = KSDirector::sharedDirector()->getActionManager();
    for (auto _ : state)
        manager->update(1.0f / 60);
    state.SetComplexityN(state.range(0));
    node->onExit();
    node->cleanup();
    node->release();
}
BENCHMARK(BM_StepSequences)->Range(2, 512)->Complexity();
