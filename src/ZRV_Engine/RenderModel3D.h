#pragma once

#include "ZRV_Engine/Material3DList.h"
#include "ZRV_Engine/RenderModel.h"
#include "ZRV_Engine/VertexManipulationData.h"

#include <string>
#include <vector>

namespace ZRV_Engine
{
class RenderModel3D : public RenderModel
{
public:
    // Also the normal matrix (transpose of the inverse).
    void SetWorldMatrix(const Matrix4& world) override;
    // Unknown name: the name is emptied, materials and box stay. Known: its
    // materials are copied and its box becomes the model's box under the world matrix.
    virtual void SetModelName(const char* name);
    // The same for a name held as a string (the core passes resource paths).
    void SetModelName(const std::string& name) { SetModelName(name.c_str()); }

    const char* GetModelName() const { return m_ModelName.c_str(); }
    const Matrix4& GetNormalMatrix() const { return m_NormalMatrix; }
    std::vector<Material3D*>& GetMaterialData() { return m_MaterialData.Items(); }
    const std::vector<Material3D*>& GetMaterialData() const { return m_MaterialData.Items(); }
    float GetFaceSeperation() const { return m_FaceSeperation; }
    void SetFaceSeperation(float value) { m_FaceSeperation = value; }
    bool IsDeformable() const { return m_Deformable; }
    void SetDeformable(bool value) { m_Deformable = value; }
    bool IsMaterializable() const { return m_Materializable; }
    void SetMaterializable(bool value) { m_Materializable = value; }
    int GetMaterializerID() const { return m_MaterializerID; }
    void SetMaterializerID(int id) { m_MaterializerID = id; }

    // The shared deformers the core writes each frame.
    static VertexManipulationData* GetDeformerArray();
    static unsigned GetDeformerArrayMaxSize() { return 4; }

protected:
    std::string m_ModelName;
    Matrix4 m_NormalMatrix;
    Material3DList m_MaterialData;
    float m_FaceSeperation = 0.0f;
    bool m_Deformable = false;
    bool m_Materializable = false;
    int m_MaterializerID = 0;
};
}
