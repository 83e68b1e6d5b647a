#pragma once

// What the shop sells: the five props in shop order (bomb first, slow
// last), the two packs and the four Parvel figures.
class ShopCatalog {
public:
    struct Prop {
        int kind; // UsersData prop kind
        int price;
        const char* item;
        const char* text;
        const char* priceTag;
        int logValue;
    };
    struct Figure {
        int id;
        const char* stem;
        int cupLevel; // 0: always owned
        int price;
        int noStoneKind;
        const char* namePlate;
        const char* lockedPlate;
        const char* priceTag;
        int logValue;
        float idleWait;
        const char* const* frames; // null-terminated suffixes
    };
    static constexpr int kPropCount = 5;
    static constexpr int kFigureCount = 4;
    static constexpr int kFirstFigure = 1685;
    // Prop amounts of the packs in shop order.
    static constexpr int kSmallPack[kPropCount] = {2, 0, 10, 5, 5};
    static constexpr int kLargePack[kPropCount] = {5, 10, 20, 10, 10};

    static const Prop& prop(int order);
    // Null for ids outside 1685..1688.
    static const Figure* figure(int id);
    static const Figure& figureAt(int index);
};
