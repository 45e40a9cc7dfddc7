#include "ZRV_Engine/SkeletonView.h"

// Stand-in bodies until the skeleton classes exist: only empty views can be made.
namespace ZRV_Engine
{
SkeletonView::SkeletonView(void* skeleton)
    : m_Skeleton(static_cast<ZRV_CORE::Skeleton*>(skeleton)), m_Error(skeleton ? ResourceOk : ResourceError)
{
}

unsigned SkeletonView::GetBoneCount() const { return 0; }
const void* SkeletonView::GetBoneHierachy() const { return nullptr; }
int SkeletonView::GetBoneIndex(const char*) const { return -1; }
Matrix4 SkeletonView::GetBoneLocalTransformation(int, const char*, float) const { return Matrix4(); }
Matrix4 SkeletonView::GetBoneLocalTransformation(const char*, const char*, float) const { return Matrix4(); }
}
