// The carousel package's scroll view: keeps a list of items, creates cells from a cell
// template under a container, and calls each visible cell's content and position hooks as
// the position (measured in items) changes. Cells are laid out along x and reused.
#pragma once

#include <cmath>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace carousel {

// One visible item of a carousel.
template <class TItem>
class CarouselCell : public engine::Behaviour {
  public:
    // Shows ITEM.
    virtual void UpdateContent(const TItem& item) = 0;
    // POSITION is the cell's place along the visible arc, 0 to 1 (0.5 the centre).
    virtual void UpdatePosition(float position) = 0;

    int index = -1;
};

template <class TItem>
class CarouselScrollView : public engine::Behaviour {
  public:
    void VisitFields(engine::FieldVisitor& v) override {
        v.Field("cellContainer", cellContainer);
        v.Field("cellInterval", cellInterval);
        v.Field("scrollOffset", scrollOffset);
        v.Field("layoutWidth", layoutWidth);
        v.Field("loop", loop);
    }

    // The template cells are made from.
    virtual const engine::TemplateRef& CellTemplate() const = 0;

    // The items shown; cells are rebuilt for them.
    void UpdateContents(std::vector<TItem> items) {
        items_ = std::move(items);
        for (auto& cell : cells_) {
            if (cell) cell->index = -1;
        }
        Refresh(currentPosition_);
    }

    // Lays the cells out for POSITION.
    void UpdatePosition(float position) {
        currentPosition_ = position;
        Refresh(position);
    }

    float currentPosition() const { return currentPosition_; }
    int itemsCount() const { return static_cast<int>(items_.size()); }

    engine::Handle<engine::Entity> cellContainer;
    // Distance between two cells along the arc (0 to 1).
    float cellInterval = 0.2f;
    // Where on the arc the current item sits.
    float scrollOffset = 0.5f;
    // Canvas units that the whole arc spans along x.
    float layoutWidth = 1000.0f;
    bool loop = true;

  private:
    using Cell = CarouselCell<TItem>;

    void Refresh(float position) {
        const int n = itemsCount();
        if (n == 0 || cellInterval <= 0.0f) return;
        // Items whose place on the arc lies within [0, 1].
        const float first = position - scrollOffset / cellInterval;
        const int lo = static_cast<int>(std::ceil(first));
        const int hi =
            static_cast<int>(std::floor(position + (1.0f - scrollOffset) / cellInterval));
        std::size_t used = 0;
        for (int i = lo; i <= hi; ++i) {
            if (!loop && (i < 0 || i >= n)) continue;
            const int item = ((i % n) + n) % n;
            Cell* cell = CellAt(used++);
            if (cell == nullptr) return;
            if (!cell->entity().activeSelf()) cell->entity().SetActive(true);
            if (cell->index != item) {
                cell->index = item;
                cell->UpdateContent(items_[static_cast<std::size_t>(item)]);
            }
            const float place = (static_cast<float>(i) - position) * cellInterval + scrollOffset;
            engine::Vec3 p = cell->transform().localPosition();
            p.x = (place - 0.5f) * layoutWidth;
            cell->transform().SetLocalPosition(p);
            cell->UpdatePosition(place);
        }
        for (std::size_t k = used; k < cells_.size(); ++k) {
            if (cells_[k] && cells_[k]->entity().activeSelf()) cells_[k]->entity().SetActive(false);
        }
    }

    Cell* CellAt(std::size_t k) {
        while (cells_.size() <= k) {
            engine::Entity* parent = cellContainer ? cellContainer.get() : &entity();
            engine::Entity* e = engine::World::Get().Instantiate(CellTemplate(), parent);
            Cell* cell = e != nullptr ? e->GetBehaviour<Cell>() : nullptr;
            if (cell == nullptr) {
                engine::Log::Error("Carousel: the cell template '" + CellTemplate().name +
                                   "' has no cell");
                if (e != nullptr) engine::World::Get().Destroy(e);
                return nullptr;
            }
            cells_.emplace_back(cell);
        }
        return cells_[k].get();
    }

    std::vector<TItem> items_;
    std::vector<engine::Handle<Cell>> cells_;
    float currentPosition_ = 0.0f;
};

}  // namespace carousel
