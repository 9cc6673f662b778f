#include "loader/LoaderScene.hpp"

#include "core/net/RequestAPI.hpp"
#include "engine/core/Node.hpp"
#include "loader/LoaderAPIManager.hpp"
#include "loader/LoaderUIManager.hpp"

void BuildLoaderScene(engine::core::Node& root) {
    engine::core::Node& loader = root.add_child("Loader");
    loader.add<LoaderUIManager>();
    loader.add<PostMissedUpdatesRequestAPI>();
    loader.add<LoaderAPIManager>();
}
