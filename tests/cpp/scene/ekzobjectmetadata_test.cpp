/*
 * Checks that a metadata object is created, named and connected like other objects and starts
 * without properties of its own. Properties are then added from outside and read back through the
 * root property.
 */
#include "ekzsdk/scene/ekzobjectmetadata.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/ekzscene.h"

#include <gtest/gtest.h>

TEST(EkzObjectMetaDataTest, CarriesWhatItIsGivenAndIsMadeLikeEveryObject)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzObjectMetaData* lLoose = EkzObjectMetaData::Create(lManager, "loose");
    ASSERT_NE(lLoose, nullptr);
    EXPECT_EQ(lLoose->GetClassId(), EkzObjectMetaData::ClassId);
    // Being created in the manager connects it to nothing, whereas creation in a scene connects it
    // to that scene, as checked below.
    EXPECT_EQ(lLoose->RootProperty.GetDstObjectCount(), 0);
    EXPECT_EQ(EkzObjectMetaData::Create(static_cast<EkzObject*>(nullptr), "none"), nullptr);
    EkzObjectMetaData* lInScene = EkzObjectMetaData::Create(lScene, "meta");
    ASSERT_NE(lInScene, nullptr);
    EXPECT_EQ(lInScene->RootProperty.GetDstObject(0), lScene);
    // The prefix names the kind of object; GetName is not involved.
    EXPECT_STREQ(lInScene->GetNameWithNameSpacePrefix().Buffer(), "ObjectMetaData::meta");
    // No properties of its own: what a reader adds is all it has.
    EXPECT_FALSE(lInScene->RootProperty.GetChild().IsValid());
    const double lValue = 2.5;
    EkzProperty::Create(lInScene, EkzDoubleDT, "Weight").Set(&lValue, eEkzDouble);
    double lRead = 0.0;
    // Get answers whether the value could be read. An exact comparison afterwards is fine, as 2.5
    // has an exact binary form.
    EXPECT_TRUE(lInScene->RootProperty.Find("Weight").Get(&lRead, eEkzDouble));
    EXPECT_EQ(lRead, 2.5);
    lManager->Destroy();
}
