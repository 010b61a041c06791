#pragma once
// Field declarations: each component type lists its fields once, in VisitFields, and every tool
// that needs them (the content loader and validator, Instantiate's copier, the trace writer) is a
// FieldVisitor. Supported: bool, int, float, std::string, glm vec2/3/4 and quat, enums with an
// EnumNames() function, Ref<T> to objects and components, std::shared_ptr<A> to assets,
// std::vector of any of these, and structs with their own VisitFields.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"

class FieldVisitor;
class GameObject;

// A Ref<T> field seen without its T.
class RefAccess {
public:
    virtual ~RefAccess() = default;
    virtual Object* Get() const = 0;
    // Points the field at target; false (and no change) when target is not of the field's type.
    virtual bool Set(Object* target) = 0;
    // Points the field at the object itself or at its first component of the field's type.
    virtual bool SetFromObject(GameObject& object) = 0;
    virtual const std::type_info& TargetType() const = 0;
};

// A std::shared_ptr<A> asset field seen without its A.
class AssetAccess {
public:
    virtual ~AssetAccess() = default;
    virtual std::shared_ptr<Asset> Get() const = 0;
    virtual bool Set(std::shared_ptr<Asset> asset) = 0;
    virtual const std::type_info& AssetType() const = 0;
};

class ListAccess {
public:
    virtual ~ListAccess() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t size) = 0;
    // Visits element i as a field named "".
    virtual void VisitElement(size_t index, FieldVisitor& visitor) = 0;
};

class StructAccess {
public:
    virtual ~StructAccess() = default;
    virtual void VisitFields(FieldVisitor& visitor) = 0;
};

template <class T>
concept HasVisitFields = requires(T& t, FieldVisitor& v) {
    t.VisitFields(v);
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumNames(e) } -> std::convertible_to<std::span<const char* const>>;
};

// The values a plain number field may hold, declared where a value outside means nothing (a
// negative radius, a pool of two billion copies): the content reader refuses such a value at its
// field, and the schema states the bounds.
struct FieldRange {
    double least;
    double most = std::numeric_limits<double>::max();
};
inline constexpr FieldRange kNotNegative{0.0};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(const char* name, bool& value) = 0;
    virtual void Visit(const char* name, int& value) = 0;
    virtual void Visit(const char* name, float& value) = 0;
    virtual void Visit(const char* name, std::string& value) = 0;
    virtual void Visit(const char* name, glm::vec2& value) = 0;
    virtual void Visit(const char* name, glm::vec3& value) = 0;
    virtual void Visit(const char* name, glm::vec4& value) = 0;
    virtual void Visit(const char* name, glm::quat& value) = 0;
    virtual void VisitEnum(const char* name, int& value, std::span<const char* const> names) = 0;
    virtual void VisitRef(const char* name, RefAccess& ref) = 0;
    virtual void VisitAsset(const char* name, AssetAccess& asset) = 0;
    virtual void VisitList(const char* name, ListAccess& list) = 0;
    virtual void VisitStruct(const char* name, StructAccess& fields) = 0;
    // A number with the values it may hold; a visitor that does not check bounds sees a plain Visit.
    virtual void VisitInRange(const char* name, int& value, FieldRange /*range*/) { Visit(name, value); }
    virtual void VisitInRange(const char* name, float& value, FieldRange /*range*/) { Visit(name, value); }

    // The one call components make: v.Field("speed", speed).
    template <class T>
    void Field(const char* name, T& value);
    // The same with bounds: v.Field("radius", radius, kNotNegative).
    template <class T>
        requires std::is_same_v<T, int> || std::is_same_v<T, float>
    void Field(const char* name, T& value, FieldRange range) {
        VisitInRange(name, value, range);
    }
};

namespace FieldDetail {

// The object itself (wantsObject), or its first component that matches; nullptr when none does.
Object* FindInObject(GameObject& object, bool wantsObject, bool (*matches)(Object*));

template <class T>
class RefAccessT final : public RefAccess {
public:
    explicit RefAccessT(Ref<T>& r) : ref(r) {}
    Object* Get() const override { return ref.Get(); }
    bool Set(Object* target) override {
        if (!target) {
            ref = nullptr;
            return true;
        }
        T* typed = dynamic_cast<T*>(target);
        if (!typed)
            return false;
        ref = typed;
        return true;
    }
    bool SetFromObject(GameObject& object) override {
        Object* found = FindInObject(object, std::is_same_v<T, GameObject>,
                                     [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
        if (!found) return false;
        ref = dynamic_cast<T*>(found);
        return true;
    }
    const std::type_info& TargetType() const override { return typeid(T); }

private:
    Ref<T>& ref;
};

template <class A>
class AssetAccessT final : public AssetAccess {
public:
    explicit AssetAccessT(std::shared_ptr<A>& p) : ptr(p) {}
    std::shared_ptr<Asset> Get() const override { return ptr; }
    bool Set(std::shared_ptr<Asset> asset) override {
        if (!asset) {
            ptr.reset();
            return true;
        }
        auto typed = std::dynamic_pointer_cast<A>(asset);
        if (!typed)
            return false;
        ptr = std::move(typed);
        return true;
    }
    const std::type_info& AssetType() const override { return typeid(A); }

private:
    std::shared_ptr<A>& ptr;
};

template <class E>
class ListAccessT final : public ListAccess {
public:
    explicit ListAccessT(std::vector<E>& l) : list(l) {}
    size_t Size() const override { return list.size(); }
    void Resize(size_t size) override { list.resize(size); }
    void VisitElement(size_t index, FieldVisitor& visitor) override {
        if constexpr (std::is_same_v<E, bool>) {
            bool b = list[index];
            visitor.Field("", b);
            list[index] = b;
        } else {
            visitor.Field("", list[index]);
        }
    }

private:
    std::vector<E>& list;
};

template <class S>
class StructAccessT final : public StructAccess {
public:
    explicit StructAccessT(S& s) : value(s) {}
    void VisitFields(FieldVisitor& visitor) override { value.VisitFields(visitor); }

private:
    S& value;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsSharedAsset : std::false_type {};
template <class A>
struct IsSharedAsset<std::shared_ptr<A>> : std::bool_constant<std::is_base_of_v<Asset, A>> {
    using Target = A;
};
template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {
    using Element = E;
};

template <class T>
inline constexpr bool kAlwaysFalse = false;

}  // namespace FieldDetail

template <class T>
void FieldVisitor::Field(const char* name, T& value) {
    using namespace FieldDetail;
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                  std::is_same_v<T, std::string> || std::is_same_v<T, glm::vec2> ||
                  std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4> ||
                  std::is_same_v<T, glm::quat>) {
        Visit(name, value);
    } else if constexpr (NamedEnum<T>) {
        int raw = static_cast<int>(value);
        VisitEnum(name, raw, EnumNames(value));
        value = static_cast<T>(raw);
    } else if constexpr (IsRef<T>::value) {
        RefAccessT<typename IsRef<T>::Target> access(value);
        VisitRef(name, access);
    } else if constexpr (IsSharedAsset<T>::value) {
        AssetAccessT<typename IsSharedAsset<T>::Target> access(value);
        VisitAsset(name, access);
    } else if constexpr (IsVector<T>::value) {
        ListAccessT<typename IsVector<T>::Element> access(value);
        VisitList(name, access);
    } else if constexpr (HasVisitFields<T>) {
        StructAccessT<T> access(value);
        VisitStruct(name, access);
    } else {
        static_assert(kAlwaysFalse<T>, "this field type cannot be declared");
    }
}
