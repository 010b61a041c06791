// Object pools: pre-creation, oldest-free-first reuse, expansion, the renaming rule and the UI pool.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/Core.h"
#include "pools/Pool.h"
#include "pools/UIPool.h"

namespace {

class PoolTest : public ::testing::Test {
protected:
    PoolTest() {
        engine.CreateEmptyScene();
        bullet = &templates->CreateObject("Bullet");
        missile = &templates->CreateObject("Missile");
        odd = &templates->CreateObject("Odd(Clone)");
    }
    Pool& MakePool(std::vector<ObjectPoolItem> items) {
        GameObject& go = engine.CreateObject("Pool");
        go.SetActive(false);
        auto* pool = go.AddComponent<Pool>();
        pool->itemsToPool = std::move(items);
        go.SetActive(true);  // start-up runs at creation, with the configured entries
        return *pool;
    }
    Engine engine;
    std::unique_ptr<Scene> templates = Engine::CreateTemplateScene("Templates");
    GameObject* bullet;
    GameObject* missile;
    GameObject* odd;
};

TEST_F(PoolTest, StartUpCreatesInactiveCopiesInEntryOrderNamedAfterTheirTemplate) {
    Pool& pool = MakePool({{bullet, 2, false}, {missile, 1, false}, {bullet, 1, false}});
    EXPECT_EQ(Pool::Instance.Get(), &pool);
    const PoolCopies& copies = pool.pooledObjects();
    ASSERT_EQ(copies.Size(), 4u);
    const char* names[] = {"Bullet", "Bullet", "Missile", "Bullet"};
    for (size_t i = 0; i < copies.Size(); ++i) {
        EXPECT_EQ(copies.At(i)->Name(), names[i]);
        EXPECT_FALSE(copies.At(i)->ActiveSelf());
        EXPECT_EQ(copies.At(i)->transform().Parent(), nullptr);
    }
}

TEST_F(PoolTest, RequestsReuseTheOldestFreeCopyAndNeverAnActiveOne) {
    Pool& pool = MakePool({{bullet, 3, false}});
    GameObject* first = pool.GetPooledObject("Bullet");
    EXPECT_EQ(pool.GetPooledObject("Bullet"), first) << "nothing was activated in between";
    first->SetActive(true);
    GameObject* second = pool.GetPooledObject("Bullet");
    ASSERT_NE(second, first);
    second->SetActive(true);
    GameObject* third = pool.GetPooledObject("Bullet");
    third->SetActive(true);
    EXPECT_EQ(pool.GetPooledObject("Bullet"), nullptr) << "all in use and no expansion";

    // Returning the newest and then the oldest: the oldest comes back first.
    third->SetActive(false);
    first->transform().SetPosition({4, 5, 6});
    first->SetActive(false);
    GameObject* again = pool.GetPooledObject("Bullet");
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->transform().Position(), glm::vec3(4, 5, 6)) << "the pool resets nothing";

    // A copy inactive through its parent is free too.
    GameObject& holder = engine.CreateObject("Holder");
    second->transform().SetParent(&holder.transform());
    holder.SetActive(false);
    first->SetActive(true);
    third->SetActive(true);
    EXPECT_EQ(pool.GetPooledObject("Bullet"), second);
}

TEST_F(PoolTest, ExpansionFollowsTheFirstEntryThatAllowsIt) {
    Pool& pool = MakePool({{bullet, 1, false}, {missile, 0, true}, {bullet, 0, true}});
    EXPECT_EQ(pool.pooledObjects().Size(), 1u);
    GameObject* m = pool.GetPooledObject("Missile");
    ASSERT_NE(m, nullptr) << "an entry with no copies is created lazily";
    EXPECT_FALSE(m->ActiveSelf());
    m->SetActive(true);
    pool.GetPooledObject("Bullet")->SetActive(true);
    GameObject* extra = pool.GetPooledObject("Bullet");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(pool.pooledObjects().Size(), 3u);
    EXPECT_EQ(pool.pooledObjects().At(2), extra);
    EXPECT_EQ(pool.GetPooledObject("Rocket"), nullptr) << "unknown tag: nothing, and no message";
}

// A level warms the pool to what its content can need: copies up to the count asked (counting
// those in use), only for an entry that may expand, the first such entry of the name; requests
// then reuse them oldest first without growing the pool.
TEST_F(PoolTest, WarmingMakesCopiesUpToTheCountOnlyWhereThePoolMayGrow) {
    Pool& pool = MakePool({{bullet, 2, false}, {missile, 1, true}, {bullet, 0, true}});
    pool.GetPooledObject("Missile")->SetActive(true);
    pool.Warm("Missile", 4);
    EXPECT_EQ(pool.pooledObjects().CountOf("Missile"), 4u) << "the copy in use counts";
    pool.Warm("Missile", 2);
    EXPECT_EQ(pool.pooledObjects().CountOf("Missile"), 4u) << "never fewer";
    pool.Warm("Bullet", 5);
    EXPECT_EQ(pool.pooledObjects().CountOf("Bullet"), 2u) << "the first Bullet entry is fixed";
    pool.Warm("Rocket", 3);
    EXPECT_EQ(pool.pooledObjects().Size(), 6u);
    for (size_t i = 0; i < pool.pooledObjects().Size(); ++i) {
        const GameObject* copy = pool.pooledObjects().At(i);
        EXPECT_EQ(copy->ActiveSelf(), i == 2) << copy->Name() << " " << i;
    }
    for (size_t i = 3; i < 6; ++i) {
        GameObject* got = pool.GetPooledObject("Missile");
        EXPECT_EQ(got, pool.pooledObjects().At(i));
        got->SetActive(true);
    }
    EXPECT_EQ(pool.pooledObjects().Size(), 6u);
}

TEST_F(PoolTest, TemplateNamesWithCloneNeverMatchTheirCopies) {
    Pool& fixed = MakePool({{odd, 1, false}});
    EXPECT_EQ(fixed.pooledObjects().At(0)->Name(), "Odd");
    EXPECT_EQ(fixed.GetPooledObject("Odd(Clone)"), nullptr);

    // With expansion every request makes a new copy, as no copy ever matches the tag.
    Pool& growing = MakePool({{odd, 1, true}});
    GameObject* a = growing.GetPooledObject("Odd(Clone)");
    GameObject* b = growing.GetPooledObject("Odd(Clone)");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(growing.pooledObjects().Size(), 3u);
}

TEST_F(PoolTest, UIPoolMakesChildrenWithLocalPlacementAndFreesAllWhenItsObjectIsOff) {
    GameObject& marker = templates->CreateObject("PlusOne");
    marker.transform().SetLocalPosition({0, 50, 0});
    marker.transform().SetLocalScale(glm::vec3(0.5f));
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.transform().SetPosition({100, 100, 0});
    GameObject& poolObject = engine.CreateObject("UIPool", &canvas.transform());
    poolObject.SetActive(false);
    auto* pool = poolObject.AddComponent<UIPool>();
    pool->itemsToPool = {{&marker, 2, false}};
    poolObject.SetActive(true);
    EXPECT_EQ(UIPool::Instance.Get(), pool);

    GameObject* a = pool->GetPooledObject("PlusOne");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform().Parent(), &poolObject.transform());
    EXPECT_EQ(a->transform().LocalPosition(), glm::vec3(0, 50, 0));
    EXPECT_EQ(a->transform().LocalScale(), glm::vec3(0.5f));
    a->SetActive(true);
    pool->GetPooledObject("PlusOne")->SetActive(true);
    EXPECT_EQ(pool->GetPooledObject("PlusOne"), nullptr);
    poolObject.SetActive(false);
    EXPECT_EQ(pool->GetPooledObject("PlusOne"), a);
}

// Random requests, uses and returns: every answer is the one a scan over all copies gives (the
// oldest inactive copy of the tag, else a new copy when the tag may expand, else none).
TEST_F(PoolTest, RequestsAnswerAsAScanOverEveryCopyWould) {
    Pool& pool = MakePool({{bullet, 3, true}, {missile, 2, false}, {odd, 1, true}, {bullet, 1, false}});
    const PoolCopies& copies = pool.pooledObjects();
    const std::string tags[] = {"Bullet", "Missile", "Odd", "Crate"};
    std::mt19937 random(11);
    for (int step = 0; step < 3000; ++step) {
        const std::string& tag = tags[random() % 4];
        GameObject* expected = nullptr;
        for (size_t i = 0; i < copies.Size() && !expected; ++i) {
            if (!copies.At(i)->ActiveInHierarchy() && copies.At(i)->Name() == tag)
                expected = copies.At(i);
        }
        const size_t before = copies.Size();
        GameObject* got = pool.GetPooledObject(tag);
        if (expected) {
            ASSERT_EQ(got, expected) << "step " << step << ", " << tag;
        } else if (tag == "Bullet") {  // "Odd(Clone)" never matches its copies, named "Odd"
            ASSERT_EQ(copies.Size(), before + 1) << "step " << step;
            ASSERT_EQ(got, copies.At(before));
        } else {
            ASSERT_EQ(got, nullptr) << "step " << step << ", " << tag;
        }
        if (got && random() % 3 != 0)
            got->SetActive(true);  // taken
        if (copies.Size() > 0 && random() % 2 == 0)
            copies.At(random() % copies.Size())->SetActive(false);  // one returns, any one
    }
    EXPECT_GT(copies.Size(), 10u) << "the expanding tags grew";
}

}  // namespace
