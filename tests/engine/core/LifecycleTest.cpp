// Lifecycle order across activation, instantiation, destruction and scene reload, seen by a recorder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace {

// Logs each lifecycle callback as tag, colon and step, and compares whole sequences, so a missing,
// extra or misplaced call shows. Recorder writes to the vector that gLog points at, which the
// fixture sets to its own log for the length of a test. The tests build objects, run frames with
// engine.Tick and collect the steps with Take(), which also empties the log, so a sequence covers
// just what happened since the last Take().
std::vector<std::string>* gLog = nullptr;

class Recorder : public Component {
public:
    std::string tag = "?";
    void VisitFields(FieldVisitor& v) override {
        Component::VisitFields(v);
        v.Field("tag", tag);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    // The fixture's engine is destroyed after TearDown has set gLog to null, so callbacks from
    // that late point are dropped here.
    void Note(const char* step) {
        if (gLog)
            gLog->push_back(tag + ":" + step);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    // On an active object AddComponent runs Awake and OnEnable before it returns, while the tag is
    // still "?". Tests either drop those steps with Take() or switch the object off first, so that
    // Awake comes later under the right tag.
    Recorder& Make(GameObject& go, const std::string& tag) {
        auto* r = go.AddComponent<Recorder>();
        r->tag = tag;
        return *r;
    }
    // The exchange empties the vector but keeps the same object, so gLog stays valid.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
    Engine engine;
};

using Steps = std::vector<std::string>;

TEST_F(LifecycleTest, SceneLoadRunsCreationThenFirstFrameThenUpdates) {
    // The builder runs at every load of scene 0, so the reload below gets a new P and C from the
    // same code.
    engine.AddSceneToBuild(0, "Game", [this](Scene& s) {
        GameObject& parent = s.CreateObject("Parent");
        GameObject& child = s.CreateObject("Child", &parent.transform());
        Make(parent, "P");
        Make(child, "C");
    });
    engine.LoadSceneImmediately(0);
    // Awake/OnEnable tag onto the recorder only after its tag is set, so the builder's own adds are
    // silent; the scene start runs them in hierarchy order.
    EXPECT_EQ(Take(), (Steps{"P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable"}));
    engine.Tick(1 / 60.f);
    // Each step runs over all components before the next step begins: both Starts, then both
    // Updates, then both LateUpdates.
    EXPECT_EQ(Take(), (Steps{"P:Start", "C:Start", "P:Update", "C:Update", "P:LateUpdate", "C:LateUpdate"}));
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Take(), (Steps{"P:Update", "C:Update", "P:LateUpdate", "C:LateUpdate"}));

    // Reload: old objects end (children first), new ones are created, Start waits for the next frame.
    engine.LoadScene(0);
    // LoadScene only requests the change. The old objects still get their full frame, and the swap
    // follows at its end.
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Take(),
              (Steps{"P:Update", "C:Update", "P:LateUpdate", "C:LateUpdate", "C:OnDisable", "P:OnDisable",
                     "C:OnDestroy", "P:OnDestroy", "P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable"}));
    // Quit is reported to all objects, parents first, before any of them is disabled. It also
    // reaches these recorders, which have not had their Start yet.
    engine.Quit();
    EXPECT_EQ(Take(),
              (Steps{"P:Quit", "C:Quit", "C:OnDisable", "P:OnDisable", "C:OnDestroy", "P:OnDestroy"}));
}

TEST_F(LifecycleTest, ActivationCascadesParentsFirstAndDeactivationChildrenFirst) {
    engine.CreateEmptyScene();
    GameObject& a = engine.CreateObject("A");
    GameObject& b = engine.CreateObject("B", &a.transform());
    GameObject& c = engine.CreateObject("C", &b.transform());
    Make(a, "A");
    Make(b, "B");
    Make(c, "C");
    Take();
    // Only A's own flag changes. C keeps ActiveSelf true but is inactive in the hierarchy, because
    // an ancestor is off.
    a.SetActive(false);
    EXPECT_EQ(Take(), (Steps{"C:OnDisable", "B:OnDisable", "A:OnDisable"}));
    EXPECT_FALSE(c.ActiveInHierarchy());
    EXPECT_TRUE(c.ActiveSelf());

    // An object switched off under an inactive parent stays off when the parent comes back.
    b.SetActive(false);
    // B's own flag is still off and holds C back too, so only A is enabled. Awake does not come
    // again, since it ran when the components were added.
    a.SetActive(true);
    EXPECT_EQ(Take(), (Steps{"A:OnEnable"}));
    b.SetActive(true);
    EXPECT_EQ(Take(), (Steps{"B:OnEnable", "C:OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationAndStartsBeforeItsFirstUpdate) {
    engine.CreateEmptyScene();
    GameObject& go = engine.CreateObject("Late");
    // Switching off before the recorder is added is what delays Awake to the first activation.
    go.SetActive(false);
    Make(go, "L");
    engine.Tick(1 / 60.f);
    EXPECT_TRUE(Take().empty());
    go.SetActive(true);
    EXPECT_EQ(Take(), (Steps{"L:Awake", "L:OnEnable"}));
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Take(), (Steps{"L:Start", "L:Update", "L:LateUpdate"}));
    // Start runs once only, however often the object is switched.
    go.SetActive(false);
    // OnDisable and OnEnable are logged at once, between the frames, and the next frame goes
    // straight to Update.
    go.SetActive(true);
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Take(), (Steps{"L:OnDisable", "L:OnEnable", "L:Update", "L:LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButNeitherEnablesNorStarts) {
    engine.CreateEmptyScene();
    GameObject& go = engine.CreateObject("Off");
    go.SetActive(false);
    Recorder& r = Make(go, "R");
    r.SetEnabled(false);
    go.SetActive(true);
    engine.Tick(1 / 60.f);
    // Awake needs only an active object, while OnEnable, Start and the updates also need the
    // component enabled.
    EXPECT_EQ(Take(), (Steps{"R:Awake"}));
    r.SetEnabled(true);
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Take(), (Steps{"R:OnEnable", "R:Start", "R:Update", "R:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndVisibleThroughRefs) {
    engine.CreateEmptyScene();
    GameObject& parent = engine.CreateObject("Parent");
    GameObject& child = engine.CreateObject("Child", &parent.transform());
    Make(parent, "P");
    Recorder& cr = Make(child, "C");
    // A Ref turns false once its target is gone, so it can still be asked after the destruction,
    // when parent and cr must no longer be used.
    Ref<GameObject> parentRef(parent);
    Ref<Recorder> childRef(cr);
    engine.Tick(1 / 60.f);
    Take();
    // Called between two frames, so both objects still run the whole next frame before they end.
    engine.Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the end of the frame
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Take(), (Steps{"P:Update", "C:Update", "P:LateUpdate", "C:LateUpdate", "C:OnDisable",
                             "P:OnDisable", "C:OnDestroy", "P:OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(engine.ActiveScene()->ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsItsObject) {
    engine.CreateEmptyScene();
    GameObject& go = engine.CreateObject("Body");
    Recorder& a = Make(go, "A");
    Make(go, "B");
    engine.Tick(1 / 60.f);
    Take();
    Ref<Recorder> ref(a);
    engine.Destroy(a);
    engine.Tick(1 / 60.f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go.Components().size(), 2u);  // the transform and B
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Take().back(), "B:LateUpdate");
}

// The execution order is registered per type, so each order needs a class of its own even with
// nothing added to Recorder.
class Order10 : public Recorder {};
class OrderMinus5 : public Recorder {};

TEST_F(LifecycleTest, UpdateFollowsExecutionOrderThenCreationOrder) {
    ComponentRegistry::Global().Register<Order10>("Order10", 10);
    ComponentRegistry::Global().Register<OrderMinus5>("OrderMinus5", -5);
    engine.CreateEmptyScene();
    GameObject& go = engine.CreateObject("X");
    // Added first but registered with 10, so it must update last. The plain recorders count as 0,
    // between -5 and 10, and among themselves follow creation order: zero1 before zero2.
    go.AddComponent<Order10>()->tag = "late";
    Make(go, "zero1");
    go.AddComponent<OrderMinus5>()->tag = "early";
    Make(engine.CreateObject("Y"), "zero2");
    engine.Tick(1 / 60.f);
    // The first frame also logs the Starts. With it dropped, the next frame's log begins with the
    // four Updates.
    Take();
    engine.Tick(1 / 60.f);
    const Steps steps = Take();
    EXPECT_EQ(Steps(steps.begin(), steps.begin() + 4),
              (Steps{"early:Update", "zero1:Update", "zero2:Update", "late:Update"}));
}

TEST_F(LifecycleTest, ComponentEnabledDuringUpdateJoinsFromTheNextFrame) {
    engine.CreateEmptyScene();
    struct Enabler : Component {
        Component* other = nullptr;
        void Update() override {
            if (other)
                other->SetEnabled(true);
        }
    };
    GameObject& go = engine.CreateObject("Go");
    auto* enabler = go.AddComponent<Enabler>();
    Recorder& r = Make(engine.CreateObject("R"), "R");
    r.SetEnabled(false);
    enabler->other = &r;
    Take();
    engine.Tick(1 / 60.f);
    // OnEnable comes at once from within the Update step, but R gets no LateUpdate in this frame,
    // and its Start waits for the next one.
    EXPECT_EQ(Take(), (Steps{"R:OnEnable"}));
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Take(), (Steps{"R:Start", "R:Update", "R:LateUpdate"}));
}

}  // namespace
