#pragma once
// CObject and run-time class information, as far as the component uses them: a class that
// carries DECLARE_DYNAMIC/IMPLEMENT_DYNAMIC answers GetRuntimeClass() with a description that
// names it and its base, and IsKindOf walks that chain. Classes are not creatable by name.

#include "platform/win/wintypes.h"

class CObject;

// The description of one class: its name, its size and its base class (null for CObject).
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // TRUE when this class is base or the same as base, or derives from it.
    BOOL IsDerivedFrom(const CRuntimeClass* base) const {
        for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
            if (c == base) {
                return TRUE;
            }
        }
        return FALSE;
    }
};

// Root of the platform's class library objects that carry run-time class information.
class CObject {
public:
    virtual ~CObject() = default;

    virtual const CRuntimeClass* GetRuntimeClass() const { return &classCObject; }
    BOOL IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// In the class body: declares the class's run-time class information.
#define DECLARE_DYNAMIC(class_name)               \
public:                                           \
    static const CRuntimeClass class##class_name; \
    const CRuntimeClass* GetRuntimeClass() const override;

// In one source file: defines it, with the base class named.
// clang-format off
#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                        \
    const CRuntimeClass class_name::class##class_name{                                        \
        #class_name, sizeof(class_name), 0xFFFF, nullptr, RUNTIME_CLASS(base_class_name)};    \
    const CRuntimeClass* class_name::GetRuntimeClass() const {                                \
        return RUNTIME_CLASS(class_name);                                                     \
    }
// clang-format on
