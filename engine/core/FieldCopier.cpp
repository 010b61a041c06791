/*
 * Copies fields in two passes over the components' VisitFields. Capture walks the source and
 * builds a tree of FieldValue nodes; Apply walks the target and takes the nodes back in the same
 * order. Nothing is matched by name, so both components must declare the same fields in the same
 * order. Bounds declared on number fields are not checked, since neither visitor overrides
 * VisitInRange.
 */
#include "engine/core/FieldCopier.h"

#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace {

// A snapshot of one field: its value, or the values of its elements or members.
struct FieldValue {
    // Stays at monostate for a list or struct, whose content is in items. Assets are held by
    // shared pointer, so source and target end up sharing them.
    std::variant<std::monostate, bool, int, float, std::string, glm::vec2, glm::vec3, glm::vec4, glm::quat,
                 Object*, std::shared_ptr<Asset>>
        value;
    std::vector<FieldValue> items;
};

class Capture final : public FieldVisitor {
public:
    explicit Capture(std::vector<FieldValue>& out) : values(out) {}
    void Visit(const char*, bool& v) override { Push(v); }
    void Visit(const char*, int& v) override { Push(v); }
    void Visit(const char*, float& v) override { Push(v); }
    void Visit(const char*, std::string& v) override { Push(v); }
    void Visit(const char*, glm::vec2& v) override { Push(v); }
    void Visit(const char*, glm::vec3& v) override { Push(v); }
    void Visit(const char*, glm::vec4& v) override { Push(v); }
    void Visit(const char*, glm::quat& v) override { Push(v); }
    void VisitEnum(const char*, int& v, std::span<const char* const>) override { Push(v); }
    void VisitRef(const char*, RefAccess& r) override { Push(r.Get()); }
    void VisitAsset(const char*, AssetAccess& a) override { Push(a.Get()); }
    void VisitList(const char*, ListAccess& list) override {
        // The whole list becomes one node: a vector of three ints gives one FieldValue with three
        // items, and Apply's outer cursor later advances by one.
        FieldValue f;
        Capture inner(f.items);
        for (size_t i = 0; i < list.Size(); ++i)
            list.VisitElement(i, inner);
        values.push_back(std::move(f));
    }
    void VisitStruct(const char*, StructAccess& s) override {
        FieldValue f;
        Capture inner(f.items);
        s.VisitFields(inner);
        values.push_back(std::move(f));
    }

private:
    template <class T>
    void Push(const T& v) {
        FieldValue f;
        f.value = v;
        values.push_back(std::move(f));
    }
    std::vector<FieldValue>& values;
};

class Apply final : public FieldVisitor {
public:
    Apply(const std::vector<FieldValue>& in, const FieldCopier::Remap& r) : values(in), remap(r) {}
    void Visit(const char*, bool& v) override { Take(v); }
    void Visit(const char*, int& v) override { Take(v); }
    void Visit(const char*, float& v) override { Take(v); }
    void Visit(const char*, std::string& v) override { Take(v); }
    void Visit(const char*, glm::vec2& v) override { Take(v); }
    void Visit(const char*, glm::vec3& v) override { Take(v); }
    void Visit(const char*, glm::vec4& v) override { Take(v); }
    void Visit(const char*, glm::quat& v) override { Take(v); }
    void VisitEnum(const char*, int& v, std::span<const char* const>) override { Take(v); }
    void VisitRef(const char*, RefAccess& r) override {
        Object* target = nullptr;
        // A null reference is captured as a null Object*, so Take succeeds and the target is
        // cleared without calling remap.
        if (Take(target))
            r.Set(target ? remap(target) : nullptr);
    }
    void VisitAsset(const char*, AssetAccess& a) override {
        std::shared_ptr<Asset> asset;
        if (Take(asset))
            a.Set(std::move(asset));
    }
    void VisitList(const char*, ListAccess& list) override {
        const FieldValue* f = Next();
        if (!f)
            return;
        // Sizing the target first drops surplus old elements and makes each index visited below
        // exist.
        list.Resize(f->items.size());
        for (size_t i = 0; i < f->items.size(); ++i) {
            // A new Apply starts reading at item 0, so each element gets a one-item list of its
            // own. That list must outlive inner, which only refers to it.
            const std::vector<FieldValue> one{f->items[i]};
            Apply inner(one, remap);
            list.VisitElement(i, inner);
        }
    }
    void VisitStruct(const char*, StructAccess& s) override {
        const FieldValue* f = Next();
        if (!f)
            return;
        Apply inner(f->items, remap);
        s.VisitFields(inner);
    }

private:
    // Gives null once the values run out; the field then keeps what it had.
    const FieldValue* Next() { return cursor < values.size() ? &values[cursor++] : nullptr; }
    template <class T>
    bool Take(T& out) {
        const FieldValue* f = Next();
        if (!f)
            return false;
        // The stored type must match exactly. On a mismatch the field is left alone, but the
        // cursor has already moved, so later fields stay aligned.
        if (const T* v = std::get_if<T>(&f->value)) {
            out = *v;
            return true;
        }
        return false;
    }
    const std::vector<FieldValue>& values;
    const FieldCopier::Remap& remap;
    size_t cursor = 0;
};

}  // namespace

void FieldCopier::Copy(Component& source, Component& target, const Remap& remap) {
    std::vector<FieldValue> values;
    Capture capture(values);
    source.VisitFields(capture);
    Apply apply(values, remap);
    target.VisitFields(apply);
}
