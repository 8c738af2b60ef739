/*
 * Gives the component registry the game's script types under text names, with pointers to the
 * members that can be reached by name. A type gets in through its own static bind, through an add
 * chain written out here, or through registerLevelScripts at the end. In a chain, add names the
 * type, field ties a name to a data member and op ties one to a member function. The compiler
 * checks the member pointers but not the strings, so a renamed member breaks the build while a
 * mistyped string passes unnoticed.
 */
#include "game/GameScripts.h"

#include "game/ads/BannerAdScript.h"
#include "game/ads/demoads.h"
#include "game/gallery/ArtGallery.h"
#include "game/home/HomeController.h"
#include "game/home/LanguageChoice.h"
#include "game/home/LayerManager.h"
#include "game/home/LevelController.h"
#include "game/home/LevelGrid.h"
#include "game/home/NextLevelLabel.h"
#include "game/home/Other_UI.h"
#include "game/home/UI.h"
#include "game/levels/ChoiceOption.h"
#include "game/levels/LevelScripts.h"
#include "game/levels/PlatformMover.h"
#include "game/levels/Rotator.h"
#include "game/play/ChoicePanels.h"
#include "game/play/CoinMover.h"
#include "game/play/GameManager.h"
#include "game/play/GiftBox.h"
#include "game/play/LevelClear.h"
#include "game/play/LevelNavigation.h"
#include "game/play/LevelUi.h"
#include "game/play/PauseMenu.h"
#include "game/play/PopupSheep.h"
#include "game/play/SheepFigure.h"
#include "game/play/SheepWalk.h"
#include "game/play/StopAndAsk.h"
#include "game/play/StopFlags.h"
#include "game/shop/SelfController.h"
#include "game/shop/StoreScroll.h"
#include "game/sound/SoundManager.h"
#include "game/state/SaveAlert.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace woolly {

// In the chains below, each string repeats its C++ identifier exactly, odd spelling and letter
// case included, as with onButtinTap and CheckForAvailibility. Correcting a spelling therefore
// means changing the member, the string here and whatever names it from outside.
void registerGameScripts(ComponentRegistry& registry) {
    // A type with a bind of its own takes the registry itself, so a change to the members of
    // SaveAlert or PauseMenu is followed up beside that class and not in this list.
    SaveAlert::bind(registry);
    PauseMenu::bind(registry);
    // The level's state, and beside it the level UI and the level flow's parts, each with
    // the operations it serves.
    registry.add<GameManager>("GameManager")
        .field("SheepClips", &GameManager::SheepClips)
        .field("xOffset", &GameManager::xOffset);
    // Added by name alone. With no field or op chained on, this entry makes the type known but
    // exposes none of its members; LayerManager and NextLevelLabel are entered the same way.
    registry.add<LevelUi>("LevelUi");
    SheepWalk::bind(registry);
    StopFlags::bind(registry);
    LevelClear::bind(registry);
    GiftBox::bind(registry);
    LevelNavigation::bind(registry);
    // Only data is named for this type. A button or delayed call that has to reach one of its
    // methods by name would need an op added to this chain.
    registry.add<StopAndAsk>("StopAndAsk")
        .field("ObjToEnable", &StopAndAsk::ObjToEnable)
        .field("DistanceFloat", &StopAndAsk::DistanceFloat)
        .field("LoopClip", &StopAndAsk::LoopClip)
        .field("SoundPlay", &StopAndAsk::SoundPlay)
        .field("SoundVolume", &StopAndAsk::SoundVolume)
        .field("PanelFigureStill", &StopAndAsk::PanelFigureStill);
    registry.add<CoinMover>("CoinMover").field("target", &CoinMover::target).field("val", &CoinMover::val);
    // OnClearPop is data and OnClear is an operation: the two names differ by one word but belong
    // to different kinds of entry.
    registry.add<PopupSheep>("PopupSheep")
        .field("OnClearPop", &PopupSheep::OnClearPop)
        .op("OnClear", &PopupSheep::OnClear)
        .op("OnFail", &PopupSheep::OnFail);
    registry.add<ChoiceOption>("ChoiceOption")
        .field("Picture", &ChoiceOption::Picture)
        .field("Slot", &ChoiceOption::Slot)
        .field("IsRightOption", &ChoiceOption::IsRightOption);
    registry.add<ChoicePanels>("ChoicePanels").field("Mover", &ChoicePanels::Mover);
    registry.add<SheepFigure>("SheepFigure").field("RunSpeed", &SheepFigure::RunSpeed);
    // Letter case varies from one entry to the next: onFail and onClear here, OnFail and OnClear
    // on PopupSheep. Each string follows its own class, so a name that works for one type can't be
    // assumed to fit another.
    registry.add<SoundManager>("SoundManager")
        .field("buttonClip", &SoundManager::buttonClip)
        .field("errorClip", &SoundManager::errorClip)
        .field("CoinPopClip", &SoundManager::CoinPopClip)
        .field("RightAnsClip", &SoundManager::RightAnsClip)
        .field("FailClip", &SoundManager::FailClip)
        .field("ClearClip", &SoundManager::ClearClip)
        .field("giftClip", &SoundManager::giftClip)
        .field("openIt", &SoundManager::openIt)
        .field("thinkClips", &SoundManager::thinkClips)
        .field("ClearPhaseClips", &SoundManager::ClearPhaseClips)
        .field("SubWins", &SoundManager::SubWins)
        .field("BGLoops", &SoundManager::BGLoops)
        .field("LittleSheeps", &SoundManager::LittleSheeps)
        .op("onButtinTap", &SoundManager::onButtinTap)
        .op("onError", &SoundManager::onError)
        .op("onAnswer", &SoundManager::onAnswer)
        .op("OnOpenGift", &SoundManager::OnOpenGift)
        .op("onOpenIt", &SoundManager::onOpenIt)
        .op("onCoinPop", &SoundManager::onCoinPop)
        .op("onFail", &SoundManager::onFail)
        .op("onThinking", &SoundManager::onThinking)
        .op("onClear", &SoundManager::onClear)
        .op("OnSubWins", &SoundManager::OnSubWins)
        .op("PhaseClear", &SoundManager::PhaseClear)
        .op("SheepClipPlayHere", &SoundManager::SheepClipPlayHere)
        .op("OnLittleSheeps", &SoundManager::OnLittleSheeps)
        .op("ChangeBgLoop", &SoundManager::ChangeBgLoop)
        .op("stopLoop", &SoundManager::stopLoop);
    registry.add<PlatformMover>("PlatformMover")
        .field("CanMove", &PlatformMover::CanMove)
        .field("backgrounds", &PlatformMover::backgrounds)
        .field("Smoothing", &PlatformMover::Smoothing)
        .op("ChooseAction", &PlatformMover::ChooseAction);
    registry.add<Rotator>("Rotator").field("speed", &Rotator::speed);

    // The script's own onFirstFrame calls ShowBannerWhenReady and RequestINT directly; these
    // entries add a way to ask for them by name. The banner and interstitial objects aren't
    // listed, because the script makes them at run time instead of taking them from data.
    registry.add<BannerAdScript>("BannerAdScript")
        .op("Fullads", &BannerAdScript::Fullads)
        .op("ShowBannerWhenReady", &BannerAdScript::ShowBannerWhenReady)
        .op("RequestINT", &BannerAdScript::RequestINT);
    // ShowAd needs a reward name as its argument and isn't listed, and neither are the reward
    // flags. By name, this entry offers nothing more than a fresh request for a video.
    registry.add<demoads>("demoads").op("RequestVideo", &demoads::RequestVideo);

    // AfterRewardAdForBuySheep is also called straight from demoads::onFrame once a shop reward is
    // earned, so a change to its signature touches that call as well as this entry. Sound, music
    // and haptic each take three fields: an on sprite, an off sprite and a button.
    registry.add<HomeController>("HomeController")
        .field("CoinText", &HomeController::CoinText)
        .field("HomeCanvas", &HomeController::HomeCanvas)
        .field("LevelCanvas", &HomeController::LevelCanvas)
        .field("SettingCanvas", &HomeController::SettingCanvas)
        .field("StoreCanvas", &HomeController::StoreCanvas)
        .field("OnSoundSprite", &HomeController::OnSoundSprite)
        .field("OffSoundSprite", &HomeController::OffSoundSprite)
        .field("OnMusicSprite", &HomeController::OnMusicSprite)
        .field("OffMusicSprite", &HomeController::OffMusicSprite)
        .field("OnHapticSprite", &HomeController::OnHapticSprite)
        .field("OffHapticSprite", &HomeController::OffHapticSprite)
        .field("SoundBtn", &HomeController::SoundBtn)
        .field("MusicBtn", &HomeController::MusicBtn)
        .field("HapticBtn", &HomeController::HapticBtn)
        .op("OnPlayBtn", &HomeController::OnPlayBtn)
        .op("OnLevel", &HomeController::OnLevel)
        .op("OnCloseLevelPop", &HomeController::OnCloseLevelPop)
        .op("OnSetting", &HomeController::OnSetting)
        .op("CloseSetting", &HomeController::CloseSetting)
        .op("OnSound", &HomeController::OnSound)
        .op("OnMusic", &HomeController::OnMusic)
        .op("OnHaptic", &HomeController::OnHaptic)
        .op("OnStore", &HomeController::OnStore)
        .op("OnCloseStore", &HomeController::OnCloseStore)
        .op("OnPrivacy", &HomeController::OnPrivacy)
        .op("CanTakeActionHere", &HomeController::CanTakeActionHere)
        .op("StartRewardAdForBuySheep", &HomeController::StartRewardAdForBuySheep)
        .op("AfterRewardAdForBuySheep", &HomeController::AfterRewardAdForBuySheep);
    registry.add<LevelController>("LevelController")
        .field("GreenSprite", &LevelController::GreenSprite)
        .field("YellowSprite", &LevelController::YellowSprite)
        .field("LockSprite", &LevelController::LockSprite)
        .op("OnSelfClick", &LevelController::OnSelfClick);
    registry.add<UI>("UI");
    // Showcase is the one member bound as data; the other pages are gathered in code when the
    // gallery starts. The gallery's own buttons call these operations through listeners, without
    // going by the names given here.
    registry.add<ArtGallery>("ArtGallery")
        .field("Showcase", &ArtGallery::Showcase)
        .op("NextPage", &ArtGallery::NextPage)
        .op("PreviousPage", &ArtGallery::PreviousPage)
        .op("PlayAll", &ArtGallery::PlayAll);
    registry.add<Other_UI>("Other_UI").field("Banner_ads", &Other_UI::Banner_ads);
    registry.add<LayerManager>("LayerManager");
    // The qualified name picks the grid's own member called Button, not the UI component type of
    // the same name.
    registry.add<LevelGrid>("LevelGrid")
        .field("Button", &LevelGrid::Button)
        .field("Columns", &LevelGrid::Columns)
        .field("Rows", &LevelGrid::Rows)
        .field("FirstCell", &LevelGrid::FirstCell)
        .field("CellStep", &LevelGrid::CellStep);
    registry.add<NextLevelLabel>("NextLevelLabel");
    registry.add<LanguageChoice>("LanguageChoice")
        .field("Label", &LanguageChoice::Label)
        .op("Next", &LanguageChoice::Next);

    // The three Is...Based fields are bound independently, so nothing in this entry stops data
    // from setting more than one of them.
    registry.add<SelfController>("SelfController")
        .field("Customise", &SelfController::Customise)
        .field("SelfAdValue", &SelfController::SelfAdValue)
        .field("SelfCoinValue", &SelfController::SelfCoinValue)
        .field("IsAdBased", &SelfController::IsAdBased)
        .field("IsCoinBased", &SelfController::IsCoinBased)
        .field("IsGiftBased", &SelfController::IsGiftBased)
        .op("CheckForAvailibility", &SelfController::CheckForAvailibility)
        .op("BuyFromCoin", &SelfController::BuyFromCoin)
        .op("BuyFromAd", &SelfController::BuyFromAd)
        .op("SelectIt", &SelfController::SelectIt);
    registry.add<StoreScroll>("StoreScroll")
        .field("startingPage", &StoreScroll::startingPage)
        .field("fastSwipeThresholdTime", &StoreScroll::fastSwipeThresholdTime)
        .field("decelerationRate", &StoreScroll::decelerationRate)
        .op("NextScreen", &StoreScroll::NextScreen)
        .op("PreviousScreen", &StoreScroll::PreviousScreen)
        .op("SetUp", &StoreScroll::SetUp);

    // Passes the same registry on, so the level scripts are listed in that function. ChoiceOption,
    // PlatformMover and Rotator also live under game/levels but have their chains above.
    registerLevelScripts(registry);
}

} // namespace woolly
