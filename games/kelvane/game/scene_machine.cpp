/*
 * Runs both programs one step at a time: a loading phase that brings in the pictures, then one
 * scene frame per call, chosen by State. A scene hands over by writing State, so the next scene
 * first draws on the following call. Score and game mode travel from the play scenes to the result
 * scene through the shared values, and Init must come first because drawing goes through
 * BackBuffer.
 */
#include "scene_machine.h"

namespace kelvane {

SceneMachine::SceneMachine(Edition edition, SceneHost& host)
    : game(ObjPicture), edition_(edition), host_(host) {}

void SceneMachine::Init(Surface& backBuffer) {
  BackBuffer = &backBuffer;
  game.SetBackBuffer(backBuffer);
  State = StateTitle;
}

int SceneMachine::Dispatch() {
  const bool solo = edition_ == Edition::Solo;
  switch (State) {
    case StateTitle:
      RunTitle();
      return 0;
    case StatePlay:
      // Every unfinished frame stores 0 here; the frame that ends the game stores the real score
      // and sets StateResult, so the next call passes that score to RunResult.
      values.LastGameScore = RunPlay();
      if (solo) values.GameMode = 1;
      return 0;
    case StateQuit:
      return 1;
    case StateHelp:
      RunHelp();
      return 0;
    case StateMenu:
      RunMenu();
      return 0;
    case StateResult:
      RunResult(values.LastGameScore, values.GameMode);
      return 0;
    case StateModeMenu:
      if (solo) RunModeMenu();
      return 0;
    case StateEndless:
      if (solo) {
        values.LastGameScore = RunEndless();
        // In kelvane-solo, 2 leads to THE END and score02.txt, while the timed game's 1 leads to
        // TIME UP and score01.txt.
        values.GameMode = 2;
      }
      return 0;
    default:
      return 0;  // 7 and anything else: no scene
  }
}

// Loading draws between the loads so the window keeps repainting: each picture is loaded on the
// fourth of four animation frames.
int SceneMachine::LoadStep() {
  // The first call loads picture 7 at once, without animation; calls 2 to 4 only animate, call 5
  // animates and loads picture 6, and call 29 returns 0.
  const LoadCall call = values.load.Next();
  if (call.animate && NowPicture.GetBits() != nullptr) DrawLoadingFrame();
  if (call.load != 0) LoadPicture(call.load);
  return call.result;
}

void SceneMachine::DrawLoadingFrame() {
  BackBuffer->Blit(NowPicture, 0, 0);
  for (int k = 0; k < 3; ++k)
    BackBuffer->BlitAlphaPart(NowPicture, kMarkX + kMarkStepX * k, kMarkY, 0, kMarkSourceY,
                              kMarkWidth, kMarkHeight, kMarkKey, values.marks.MarkTransparency[k]);
  values.marks.Step();
}

void SceneMachine::LoadPicture(int countdown) {
  auto load = [&](Surface& picture, const char* path) {
    // A failure is only counted, so the remaining pictures are still tried; the shell starts the
    // frame loop only when the count is 0.
    if (picture.LoadImg(path, host_) == -1) LoadErrorCount += 1;
  };
  switch (countdown) {
    case 7:
      load(NowPicture, "dat/now.img");
      values.marks.Restart();  // whether or not now.img loaded
      if (edition_ == Edition::Solo) load(BigMenuPicture, "dat/bigmenu.img");
      break;
    case 6: load(MenuPicture, "dat/menu.img"); break;
    case 5: load(HelpPictures[2], "dat/image3.img"); break;
    case 4: load(HelpPictures[1], "dat/image2.img"); break;
    case 3: load(HelpPictures[0], "dat/image1.img"); break;
    case 2: load(ObjPicture, "dat/obj.img"); break;
    case 1: load(TitlePicture, "dat/title.img"); break;
    default: break;
  }
}

int SceneMachine::Release() {
  // BackBuffer is left out because the shell owns and destroys it.
  for (Surface* picture : {&NowPicture, &TitlePicture, &ObjPicture, &HelpPictures[0],
                           &HelpPictures[1], &HelpPictures[2], &MenuPicture, &BigMenuPicture})
    picture->DestroySurface();
  return 0;
}

TickInput SceneMachine::ReadTickInput() {
  const platform::Point cursor = host_.CursorPos();
  return TickInput{.NowMs = host_.Milliseconds(),
                   .CursorX = cursor.x,
                   .CursorY = cursor.y,
                   .LeftDown = host_.KeyDown(platform::Key::LButton),
                   .RightDown = host_.KeyDown(platform::Key::RButton),
                   .EnterDown = host_.KeyDown(platform::Key::Return)};
}

std::int32_t SceneMachine::RunPlay() {
  const PlayTick tick = game.RunPlay(ReadTickInput(), host_);
  if (!tick.Ended) return 0;
  State = StateResult;
  return tick.Score;
}

std::int32_t SceneMachine::RunEndless() {
  const PlayTick tick = game.RunEndless(ReadTickInput(), host_);
  if (!tick.Ended) return 0;
  State = StateResult;
  return tick.Score;
}

}  // namespace kelvane
