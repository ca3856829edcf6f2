// Creates the shared service entities (event system, audio, navigation registry) at start,
// as children of its own entity, which survives scene loads.
#pragma once

#include "engine/core/Assets.h"
#include "framework/Singleton.h"

namespace Quill {

class ResourceGenerate : public Singleton<ResourceGenerate> {
    ENGINE_TYPE("ResourceGenerate")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;

    bool generate = false;
    engine::TemplateRef eventSystem;
    engine::TemplateRef audio;
    engine::TemplateRef navigationComponent;
};

}  // namespace Quill
