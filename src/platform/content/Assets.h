#pragma once
// The content folder: pictures, templates and other files named by content paths (relative,
// forward slashes, never leaving the folder). Loaded assets are shared and kept.

#include "platform/animation/AnimationClip.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/Template.h"
#include "platform/render/Sprite.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace platform {

struct Template;

struct SpriteSpec {
    std::string art;
    Vec2 pivot{0.5f};
    float pixelsPerUnit = 100.0f;
    Vec4 border{0.0f};
};

class Assets {
public:
    explicit Assets(std::filesystem::path contentRoot);

    const std::filesystem::path& root() const { return root_; }
    // The existing file a content path names; a ContentError when the path is malformed, leaves
    // the content folder or names nothing.
    std::filesystem::path locate(std::string_view contentPath) const;

    std::shared_ptr<const Sprite> sprite(const SpriteSpec& spec);
    std::shared_ptr<const Template> templateAt(std::string_view contentPath);
    std::shared_ptr<const AudioClip> audioClip(std::string_view contentPath);
    std::shared_ptr<const AnimationClip> animationClip(std::string_view contentPath);

    // The loader checks each template by building it once; these remember which passed.
    bool isTemplateChecked(const std::string& contentPath) const { return checkedTemplates_.contains(contentPath); }
    void markTemplateChecked(const std::string& contentPath) { checkedTemplates_.insert(contentPath); }
    void forgetTemplateCheck(const std::string& contentPath) { checkedTemplates_.erase(contentPath); }

private:
    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
    std::map<std::string, std::shared_ptr<const Template>> templates_;
    std::map<std::string, std::shared_ptr<const AudioClip>> audioClips_;
    std::map<std::string, std::shared_ptr<const AnimationClip>> animationClips_;
    std::set<std::string> checkedTemplates_;
};

} // namespace platform
