#pragma once

namespace ZRV_Engine
{
// The type argument of every registry call; 9, 16 and values outside the
// table have no store (int-sized, so any value a caller passes is one).
enum RenderableType : int
{
    rt_SkyBox = 0,
    rt_ModelUI = 1,
    rt_TextObject = 2,
    rt_ModelBillboard = 3,
    rt_ModelTexture = 4,
    rt_ModelChromaticTexture = 5,
    rt_ModelDisplacementTexture = 6,
    rt_Model3D = 7,
    rt_ModelShard = 8,
    rt_AnimationModel = 10,
    rt_ModelMaterializer = 11,
    rt_DirectionalLight = 12,
    rt_PointLight = 13,
    rt_PointEdgeLight = 14,
    rt_SpotLight = 15,
    rt_Emitter = 17,
};
}
