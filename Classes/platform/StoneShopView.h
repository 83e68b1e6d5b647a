#pragma once

// A view that shows the gem count and rewrites it after gems were credited
// from outside (offer walls, store purchases).
class StoneShopView {
public:
    virtual void refreshStoneLabel() = 0;

protected:
    ~StoneShopView() = default;
};
