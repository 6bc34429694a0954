// The launcher's pictures for the model's game and profile: the box art, the controller art, the pad, the
// brand marks, the cartridges and the verdict marks, loaded in table order.
#include <cstring>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/model/launcher_seats.h"
#include "launcher/pages/launcher_pages.h"
#include "launcher/window/launcher_texture.h"
#include "launcher/window/launcher_ui_scale.h"

namespace {

// Prefixes the folder and resolves through `asset`, so "pad.tga" becomes a request for
// "assets/img/pad.tga". Profile pictures are bare names that come through here; the game's own art
// goes straight to `asset` and has to carry its folder.
std::string img(const char* name) {
    return asset((std::string("assets/img/") + name).c_str());
}

// Optional names count as missing both when null and when empty.
bool named(const char* text) {
    return text && *text;
}

} // namespace

// The model must exist, while its game and profile may each be null; every use below tests for
// that.
void launcher_pictures_load(LauncherModel* model) {
    const ZorvatLauncherCGameInfo* game = model->game;
    const LauncherSystemProfile* profile = model->profile;

    const char* boxart = game && named(game->box_art) ? game->box_art : "assets/img/boxart.tga";
    launcher_texture_load(&model->pictures.boxart, asset(boxart).c_str());
    if (game && game->fixed_controller && named(game->fixed_controller->art))
        launcher_texture_load(&model->pictures.fixed_controller, asset(game->fixed_controller->art).c_str());
    // A null table gives zero types, so the loop never indexes it. Slot i belongs to port type i:
    // a type without art leaves its slot untouched instead of shifting later ones, and types
    // beyond kLauncherTypeArtSlots get no picture.
    const int types = game && game->port_type_table ? game->port_type_count : 0;
    for (int i = 0; i < types && i < kLauncherTypeArtSlots; ++i)
        if (named(game->port_type_table[i].art))
            launcher_texture_load(&model->pictures.type_art[i], asset(game->port_type_table[i].art).c_str());

    if (profile && profile->covers) cover_show(model);
    launcher_texture_load_pad(
        &model->pictures.pad,
        img(profile && named(profile->pad_picture) ? profile->pad_picture : "pad.tga").c_str());
    // Unlike the pad itself, the analog and digital pictures have no default file; their slots
    // stay as they were.
    if (profile && named(profile->pad_picture_analog))
        launcher_texture_load(&model->pictures.pad_analog, img(profile->pad_picture_analog).c_str());
    if (profile && named(profile->pad_picture_digital))
        launcher_texture_load(&model->pictures.pad_digital, img(profile->pad_picture_digital).c_str());

    launcher_texture_load(&model->pictures.brand, img("brand_game.tga").c_str());
    // This test needs the load above to have run: a null name is read as no "brand_game.tga". Then
    // a null profile brand falls back to "brand_mark.tga", while an empty one asks for no mark at
    // all.
    if (!model->pictures.brand.name) {
        const char* brand = profile && profile->brand ? profile->brand : "brand_mark.tga";
        if (*brand) launcher_texture_load(&model->pictures.brand, img(brand).c_str());
    }
    if (profile && named(profile->wordmark))
        launcher_texture_load(&model->pictures.wordmark, img(profile->wordmark).c_str());
    if (launcher_model_pak_ports(model) > 0)
        for (int i = 0; i < kLauncherCartSlots; ++i)
            launcher_texture_load(&model->pictures.cart[i], img(kCartFiles[i]).c_str());

    launcher_texture_load(&model->pictures.verdict_ok, img("verdict_ok.tga").c_str());
    launcher_texture_load(&model->pictures.verdict_warn, img("verdict_warn.tga").c_str());
    launcher_texture_load(&model->pictures.verdict_bad, img("verdict_bad.tga").c_str());
    launcher_texture_load(&model->pictures.verdict_none, img("verdict_none.tga").c_str());
    launcher_texture_load(&model->pictures.memcard, img("memcard.tga").c_str());
}
