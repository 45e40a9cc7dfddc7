/*
 * Sets up a cube template and spawns a visualizer's grid of blocks from it. PrepareBlockTemplate
 * has to run on a template first, because BuildBlocks uses the template's components without
 * testing for them. One template serves all cubes: it is rewritten before each spawn, so a cube
 * gets the values set just before it is made.
 */
#include "Game/VisualizerBlocks.h"

#include "Core/Resources/Core_Material.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_VisualizerBlock.h"

namespace Vireo
{
void PrepareBlockTemplate(Archetype& blockTemplate)
{
    blockTemplate.AddComponent<CTransform>();
    const Handle<CModel> model = blockTemplate.AddComponent<CModel>();
    model->SetModel(Resources::Get<Model>("default_cube"));
    // Comes after the model is set and before a build, which replaces one of these material
    // entries by its key.
    model->GenerateDefaultMaterialKeys();
    blockTemplate.AddComponent<CVisualizerBlock>();
}

void BuildBlocks(Archetype& blockTemplate, const Handle<Space>& space, const UniqueId& visualizerId,
                 const CTransform& visualizerTransform, std::array<UniqueId, k_VisualizerBlocks>& outIds)
{
    const Handle<Material> material =
        Resources::Load<Material>("VisualizerCube.material", "VisualizerCube", false, UniqueId::Generate());
    const Handle<CModel> model = blockTemplate.GetComponent<CModel>();
    // Only replaces the entry the cube model has.
    model->SetMaterial(material, "initialShadingGroup2");
    model->Deformable = true;
    // Siblings of the visualizer; an unparented visualizer's cubes have no
    // parent even when a parented one was built before.
    blockTemplate.GetComponent<CTransform>()->SetParent(visualizerTransform.GetParent());

    const Handle<CVisualizerBlock> block = blockTemplate.GetComponent<CVisualizerBlock>();
    for (int row = 0; row < 24; ++row)
        for (int column = 0; column < 24; ++column)
        {
            block->VisualizerId = visualizerId;
            block->Column = column;
            block->Row = row;
            // Row 2, column 5 is stored at 2 * 24 + 5 = 53, and the last cube at 575, the end of
            // the array.
            outIds[row * 24 + column] = Space::CreateEntity(space, "GridBlock", blockTemplate);
        }
}
}
