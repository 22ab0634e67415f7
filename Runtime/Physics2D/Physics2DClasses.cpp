/*
 * Registers the 2D physics classes with the engine and connects the module to the script side. The
 * registration function travels as a pointer: announcing stores AddPhysics2DModule for
 * kPhysics2DModule, which adds RegisterPhysics2DClasses to the module registrations, which
 * registers the table. ConnectPhysics2D does the announcing and adds the bindings and the
 * converter for collision data.
 */
#include "Runtime/Physics2D/Physics2DClasses.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Objects/ModuleRegistration.h"
#include "Runtime/Physics2D/Bindings/Physics2DBindings.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DContacts.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
// The module's classes in their registration order.
const ListedClass kPhysics2DClasses[] = {
    ListClass<Physics2DSettings>(), ListClass<Rigidbody2D>(),      ListClass<Collider2D>(),
    ListClass<CircleCollider2D>(),  ListClass<PolygonCollider2D>(), ListClass<PolygonColliderBase2D>(),
    ListClass<BoxCollider2D>(),     ListClass<EdgeCollider2D>(),   ListClass<Joint2D>(),
    ListClass<SpringJoint2D>(),     ListClass<DistanceJoint2D>(),  ListClass<HingeJoint2D>(),
    ListClass<SliderJoint2D>(),     ListClass<PhysicsMaterial2D>(),
};

void RegisterPhysics2DClasses() { RegisterClassList(kPhysics2DClasses); }

void AddPhysics2DModule() { AddModuleRegistration({&RegisterPhysics2DClasses, nullptr}); }
}  // namespace

void AnnouncePhysics2DClasses() { SetModuleAnnouncer(kPhysics2DModule, &AddPhysics2DModule); }

void ConnectPhysics2D()
{
    AnnouncePhysics2DClasses();
    RegisterPhysics2DBindings();
    // The pointer is cast without a check, so it must be a physics2d::ContactRecord, the type
    // CollisionListener2D::Deliver sends as collision data. The 3D module's record of the same
    // name would be misread here.
    GetScriptComponentServices().collision2DToManaged = [](void* record) -> MonoObject* {
        return ContactRecordToCollision2D(*static_cast<const physics2d::ContactRecord*>(record));
    };
}
