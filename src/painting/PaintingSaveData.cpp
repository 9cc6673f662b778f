/*
 * Both ToString methods write the record to a JSON value, then dump it.
 */
#include "painting/PaintingSaveData.hpp"

#include "engine/data/Json.hpp"

std::string PaintingData::ToString() const { return engine::json::dump(engine::json::write(*this)); }

std::string PaintingSaveData::ToString() const { return engine::json::dump(engine::json::write(*this)); }
