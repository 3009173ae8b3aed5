/*
 * Checks how materials hold their properties and how renderers choose, copy and draw them, inside
 * the scene of a shared fixture. Much of it turns on the difference between a shared material,
 * which several renderers point at, and a renderer's own copy, which is made on first request and
 * takes edits alone. Other tests follow renderers in and out of the draw list, and read reflected
 * fields and blend shape weights.
 */
#include "RenderFixture.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/SkinnedMeshRenderer.hpp"

using platform::Color;
using platform::Material;
using platform::MeshRenderer;

using MaterialTest = RenderFixture;

// The constructor's colour, the "_Color" property and color() are one value. A colour that was
// never set reads as white, yet is still reported as absent.
TEST_F(MaterialTest, ColourPropertiesRoundTrip) {
    Material m("Body", {0.2f, 0.4f, 0.6f, 1.f});
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_EQ(m.GetColor("_Color"), Color(0.2f, 0.4f, 0.6f, 1.f));
    m.SetColor("_Color", {1, 0, 0, 0.5f});
    EXPECT_EQ(m.color(), Color(1, 0, 0, 0.5f));
    EXPECT_FALSE(m.HasProperty("_EmissionColor"));
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::white());
    m.SetFloat("_Glossiness", 0.8f);
    EXPECT_TRUE(m.HasProperty("_Glossiness"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.8f);
    EXPECT_STREQ(m.kind(), "material");
}

TEST_F(MaterialTest, MaterialCopiesPerRendererOnFirstUse) {
    Material shared("Skin", {0, 1, 0, 1});
    auto& first = scene().CreateObject("First").AddComponent<MeshRenderer>();
    auto& second = scene().CreateObject("Second").AddComponent<MeshRenderer>();
    first.materials = {&shared};
    second.materials = {&shared};

    Material* own = first.material();
    ASSERT_NE(own, &shared);
    EXPECT_EQ(first.material(), own) << "one copy per renderer and slot";
    // The copy has taken the shared pointer's place in the slot, so sharedMaterial() now gives the
    // copy as well.
    EXPECT_EQ(first.sharedMaterial(), own);
    own->SetColor("_Color", {1, 0, 0, 1});
    EXPECT_EQ(first.drawColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(second.drawColor(), Color(0, 1, 0, 1));
    EXPECT_EQ(shared.color(), Color(0, 1, 0, 1));

    // Putting a shared material back and asking again makes a fresh copy of it.
    first.setSharedMaterial(&shared);
    EXPECT_EQ(first.drawColor(), Color(0, 1, 0, 1));
    Material* again = first.material();
    EXPECT_NE(again, own);
    EXPECT_EQ(again->color(), Color(0, 1, 0, 1));

    // A later slot and an empty renderer.
    first.setSharedMaterial(&shared, 2);
    // The list held one entry, so setting slot 2 has to lengthen it; materialIndex then picks the
    // slot drawColor() reads.
    first.materialIndex = 2;
    first.material(2)->SetColor("_Color", {0, 0, 1, 1});
    EXPECT_EQ(first.drawColor(), Color(0, 0, 1, 1));
    auto& bare = scene().CreateObject("Bare").AddComponent<MeshRenderer>();
    // With no material the draw colour is white, and asking for one fills the first slot instead
    // of returning null.
    EXPECT_EQ(bare.drawColor(), Color::white());
    ASSERT_NE(bare.material(), nullptr);
    EXPECT_EQ(bare.materials.size(), 1u);
}

// Body pieces drawn with one renderer's material follow every change to it, and fall back to
// their own when the source is gone.
TEST_F(MaterialTest, AMaterialSourceLendsItsLookToOtherRenderers) {
    Material skin("Skin", {0, 1, 0, 1});
    Material flash("Flash", {1, 0, 0, 1});
    Material own("Own", {0, 0, 1, 1});
    auto& bodyObject = scene().CreateObject("Body");
    auto& body = bodyObject.AddComponent<MeshRenderer>();
    auto& piece = scene().CreateObject("Piece").AddComponent<MeshRenderer>();
    body.materials = {&skin};
    piece.materials = {&own};
    piece.materialSource = &body;
    // The source wins over the piece's own blue and is read at each call, so swapping the body's
    // material changes the piece without touching it.
    EXPECT_EQ(piece.drawColor(), skin.color());
    body.setSharedMaterial(&flash);
    EXPECT_EQ(piece.drawColor(), flash.color());
    platform::Destroy(bodyObject);
    engine.step(1.f / 60.f);
    EXPECT_EQ(piece.drawColor(), own.color());
}

// Being listed takes both an enabled component and an active object: either switch alone removes
// the renderer, and turning it back on adds it once.
TEST_F(MaterialTest, RenderersRegisterWhileVisible) {
    auto& r = scene().CreateObject("R").AddComponent<MeshRenderer>();
    EXPECT_EQ(render->renderers().size(), 1u);
    r.setEnabled(false);
    EXPECT_FALSE(r.isVisible());
    EXPECT_TRUE(render->renderers().empty());
    r.setEnabled(true);
    r.gameObject().SetActive(false);
    EXPECT_TRUE(render->renderers().empty());
    r.gameObject().SetActive(true);
    EXPECT_EQ(render->renderers().size(), 1u);
}

// The draw list keeps the order renderers came in through any run of switches, each renderer
// once, however many come and go between two reads.
TEST_F(MaterialTest, RenderersKeepTheirOrderThroughSwitches) {
    std::vector<MeshRenderer*> all;
    for (int i = 0; i < 6; ++i) {
        all.push_back(&scene().CreateObject("R" + std::to_string(i)).AddComponent<MeshRenderer>());
    }
    // Leaving closes the gap and returning goes to the end. From 0 1 2 3 4 5, dropping 1 and 3
    // gives 0 2 4 5, the return of 1 gives 0 2 4 5 1, and dropping 4 gives 0 2 5 1.
    all[1]->setEnabled(false);
    all[3]->gameObject().SetActive(false);
    all[1]->setEnabled(true); // back at the end
    all[4]->setEnabled(false);
    EXPECT_EQ(render->renderers(),
              (std::vector<platform::Renderer*>{all[0], all[2], all[5], all[1]}));
    // Goes on from 0 2 5 1: 3 joins at the end, 0 leaves and rejoins behind it, and 2 drops out,
    // which gives 5 1 3 0.
    all[3]->gameObject().SetActive(true);
    all[0]->setEnabled(false);
    all[0]->setEnabled(true);
    all[2]->setEnabled(false);
    EXPECT_EQ(render->renderers(),
              (std::vector<platform::Renderer*>{all[5], all[1], all[3], all[0]}));
}

TEST_F(MaterialTest, MeshAndFieldsAreReflected) {
    const auto* info = platform::TypeRegistry::instance().find("SkinnedMeshRenderer");
    ASSERT_NE(info, nullptr);
    for (const char* field : {"mesh", "materials", "castShadow", "blendShapeWeights"}) {
        EXPECT_NE(info->field(field), nullptr) << field;
    }
    // The element type goes by the same string that Material::kind() returns, so the two have to
    // change together.
    EXPECT_EQ(info->field("materials")->type.element->typeName, "material");
    auto& r = scene().CreateObject("R").AddComponent<MeshRenderer>();
    r.mesh = "capsule";
    EXPECT_EQ(r.primitive(), platform::PrimitiveMesh::Capsule);
    platform::PrimitiveMesh kind;
    EXPECT_FALSE(MeshRenderer::parseMesh("teapot", kind));
}

TEST_F(MaterialTest, BlendShapesDeformTheDrawnMesh) {
    auto& s = scene().CreateObject("Giant").AddComponent<platform::SkinnedMeshRenderer>();
    EXPECT_EQ(s.GetBlendShapeWeight(0), 0.f);
    EXPECT_EQ(s.deformation(), glm::vec3(1.f));
    s.SetBlendShapeWeight(0, 100.f);
    // An index below zero or at the limit is ignored; the reads of 0 and 1 below show that neither
    // write landed in those slots.
    s.SetBlendShapeWeight(-1, 50.f);
    s.SetBlendShapeWeight(platform::SkinnedMeshRenderer::kMaxBlendShapes, 50.f);
    EXPECT_EQ(s.GetBlendShapeWeight(0), 100.f);
    EXPECT_EQ(s.GetBlendShapeWeight(1), 0.f);
    glm::vec3 squeezed = s.deformation();
    EXPECT_LT(squeezed.x, 0.7f);
    EXPECT_GT(squeezed.y, 1.f);
    s.SetBlendShapeWeight(0, 140.f); // kept as given, drawn as full
    EXPECT_EQ(s.GetBlendShapeWeight(0), 140.f);
    EXPECT_EQ(s.deformation(), squeezed);
    // The object is neither turned nor scaled, so the first matrix entry is the deformation's x
    // alone.
    EXPECT_NEAR(s.drawMatrix()[0][0], squeezed.x, 1e-6f);
}
