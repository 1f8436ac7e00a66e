// @ts-check
// A web host of the viewer: it waits for the start-up (the viewer answers it itself,
// answerStartup), colours the heart red, flies the camera to it, asks which organ is
// selected and takes a step of the walk through the organs, as a key would. #state says how far it got; window.example holds what it saw.

/** @type {Array<[number, string | null]>} */
const received = [];
/** @type {string[]} */
const described = [];
const state = /** @type {HTMLElement} */ (document.getElementById("state"));

/**
 * Resolves when the viewer has sent the message (with that parameter, unless null).
 * @param {number} id
 * @param {string | null} param
 * @returns {Promise<void>}
 */
function waitFor(id, param) {
  return new Promise((resolve) => {
    const look = () => {
      if (received.some(([i, p]) => i === id && (param === null || p === param))) resolve();
      else requestAnimationFrame(look);
    };
    look();
  });
}

const viewer = Zephron.createViewer("#viewer", {
  onMessage(id, param) { received.push([id, param]); },
  onLog(level, text) { if (level !== "info") console.error(text); },
  onDescription(text) { described.push(text); },  // also spoken by the viewer's status region
});
window.example = { received, described, version: Zephron.version };

await viewer.ready;
state.textContent = "running " + Zephron.version;
await waitFor(1, null);          // ZEPHRON_STARTUP_COMPLETE
viewer.send(115, "2:FF0000");    // the heart (organ 2) in red
viewer.send(110, "2;2;1");       // the camera to the heart, SmoothTransition, one second
await waitFor(10, "0");          // ZEPHRON_ZOOM_RESPONSE: Success
viewer.send(117);                // which organ is selected?
await waitFor(16, "14");         // none: a user selects by tapping
/** @type {Zephron.StepAction} */
const step = "next-structure";
const heard = described.length;
viewer.stepView(step);           // the walk's first organ, described (42)
await new Promise((resolve) => {
  const look = () => (described.length > heard ? resolve(undefined) : requestAnimationFrame(look));
  look();
});
const stats = viewer.frameStats();
state.textContent = `done: ${stats.triangles} triangles in ${stats.drawCalls} draw calls`;
