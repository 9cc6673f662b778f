#include "RenderFixture.hpp"
