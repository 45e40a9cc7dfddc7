/*
 * Registers the collision layer enum with reflection as "CollisionLayers", pairing each constant's
 * text with its value so that data can name layers.
 */
#include "Core/Resources/Core_CollisionLayers.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CollisionLayers, "CollisionLayers")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    // Must match the enum's underlying type, which is declared as int.
    SetIntegralType<int>();
    // Layers combine into the masks of what collides with what.
    SetBitSet();
    // Each layer is one bit, so cl_Layer0 and cl_Layer2 together give 0x0001 | 0x0004 = 0x0005,
    // and cl_None adds nothing. A layer added to the enum needs its line here as well.
    AddEnumConstant("cl_None", Vireo::cl_None);
    AddEnumConstant("cl_Layer0", Vireo::cl_Layer0);
    AddEnumConstant("cl_Layer1", Vireo::cl_Layer1);
    AddEnumConstant("cl_Layer2", Vireo::cl_Layer2);
    AddEnumConstant("cl_Layer3", Vireo::cl_Layer3);
    AddEnumConstant("cl_Layer4", Vireo::cl_Layer4);
    AddEnumConstant("cl_Layer5", Vireo::cl_Layer5);
    AddEnumConstant("cl_Layer6", Vireo::cl_Layer6);
    AddEnumConstant("cl_Layer7", Vireo::cl_Layer7);
    AddEnumConstant("cl_Layer8", Vireo::cl_Layer8);
    AddEnumConstant("cl_Layer9", Vireo::cl_Layer9);
    AddEnumConstant("cl_Layer10", Vireo::cl_Layer10);
    AddEnumConstant("cl_Layer11", Vireo::cl_Layer11);
    AddEnumConstant("cl_Layer12", Vireo::cl_Layer12);
    AddEnumConstant("cl_Layer13", Vireo::cl_Layer13);
    AddEnumConstant("cl_Layer14", Vireo::cl_Layer14);
    AddEnumConstant("cl_Layer15", Vireo::cl_Layer15);
}
