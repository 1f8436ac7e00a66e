// Types of the Zephron viewer's JavaScript API (zephron.js defines the global `Zephron`).
// A page loads zephron.js with a <script> tag; zephron.wasm lies beside it. The
// messages and their parameters are listed in docs/messages.md.

declare namespace Zephron {
  /** A log line's level. */
  type LogLevel = "info" | "error" | "exception";

  /** An action of `Viewer.stepView` (NATIVE_STEP_VIEW). */
  type StepAction = "turn-left" | "turn-right" | "zoom-in" | "zoom-out" | "next-structure" | "previous-structure" |
    "select" | "deselect";

  /** What `Viewer.status()` returns before the viewer runs, or after. */
  type ViewerState = "loading" | "failed" | "destroyed";

  interface ViewerOptions {
    /** Every message the viewer sends the host; `param` is null for a message without fields. */
    onMessage?: ((id: number, param: string | null) => void) | null;
    /** Every log line of the viewer (default: the console). */
    onLog?: ((level: LogLevel, text: string) => void) | null;
    /** The messages the built-in typical host sends by itself (see answerStartup). */
    onSent?: ((id: number, param: string) => void) | null;
    /** The taps the viewer's gesture recogniser reports. */
    onGesture?: ((gesture: Gesture) => void) | null;
    /** Each line of the host's journal as the desktop window's record shows it. */
    onJournal?: ((entry: JournalEntry) => void) | null;
    /**
     * Answers ZEPHRON_STARTUP_COMPLETE (1) as a typical host does: the whole screen as the
     * avatar's band (113) and every organ visible (122). Default true.
     */
    answerStartup?: boolean;
    /** Asks for 4x multisampling where the browser offers it. Default true. */
    antialias?: boolean;
    /** Runs frames on requestAnimationFrame; false leaves them to `Viewer.frame`. Default true. */
    frameLoop?: boolean;
    /** Where zephron.wasm is, when not beside zephron.js (the first viewer's option serves all). */
    locateFile?: (name: string, prefix: string) => string;
    /** Every description of the view (ZEPHRON_VIEW_DESCRIPTION), as a screen reader speaks it. */
    onDescription?: ((text: string) => void) | null;
    /**
     * The canvas's keys step the view (Left/Right turn, + and - zoom, Tab/Shift+Tab walk
     * the structures, Enter selects, Escape deselects; Escape twice lets Tab leave). Default true.
     */
    keyboard?: boolean;
    /**
     * The polite status region that speaks the descriptions: true (default) makes one,
     * visually hidden, after the canvas; false none; or the page's own element.
     */
    liveRegion?: boolean | HTMLElement;
    /**
     * The accessible twins of the buttons drawn on the canvas: true (default) makes a
     * group of them after the canvas, shown while one has the focus; false none; or the
     * page's own element to hold them.
     */
    buttonTwins?: boolean | HTMLElement;
    /**
     * Reduced motion (NATIVE_SET_REDUCED_MOTION): "system" (default) follows
     * prefers-reduced-motion from the start on; true or false chooses instead.
     */
    reducedMotion?: "system" | boolean;
  }

  /** A button the viewer draws on its canvas, as its twin in the page shows it. */
  interface CanvasButton {
    /** Its scene object's name, by which `Viewer.pressCanvasButton` presses it. */
    name: string;
    /** The text drawn on it. */
    label: string;
    /** Drawn and not covered: a tap would reach it. */
    shown: boolean;
    /** A tap would press it now. */
    enabled: boolean;
    /** For a button that lights while its choice is on (the layer buttons): whether it is lit; else null. */
    pressed: boolean | null;
  }

  /** A line of the host's journal: "from" and "to" for messages, or a log level. */
  interface JournalEntry {
    kind: "from" | "to" | LogLevel;
    text: string;
  }

  /** A structure hosts reach by name (ZEPHRON_STRUCTURES). */
  interface Structure {
    name: string;
    /** The layer as in NATIVE_ON_LAYER_SELECT (5 for the skin). */
    layer: number;
    /** 0 male, 1 female, 2 both. */
    genders: number;
    displayName: string;
  }

  /** The camera pose and the avatar's turn, angles in degrees (ZEPHRON_CAMERA). */
  interface CameraPose {
    x: number;
    y: number;
    z: number;
    pitch: number;
    yaw: number;
    roll: number;
    avatarYaw: number;
  }

  interface Gesture {
    kind: string;
    /** Pixels from the canvas's left. */
    x: number;
    /** Pixels from the canvas's bottom. */
    y: number;
  }

  /** The canvas's pixels: rows from the top, four bytes (RGBA) a pixel. */
  interface Picture {
    width: number;
    height: number;
    data: Uint8ClampedArray;
  }

  /** Triangles and draw calls of the last frame drawn. */
  interface FrameStats {
    triangles: number;
    drawCalls: number;
  }

  /** When (performance.now()) the viewer was created, its module loaded and its scene started. */
  interface Timings {
    created: number;
    loaded: number | null;
    started: number | null;
  }

  /** The host commands the panels offer, the message names and the message reference. */
  interface Catalogue {
    commands: Array<{
      id: number;
      name: string;
      summary: string;
      fields: Array<{ label: string; kind: string; initial: string; choices: string[] }>;
    }>;
    /** Message names by ID, both directions. */
    names: Record<string, string>;
    /** The message reference, as `zephron messages --format json` writes it. */
    reference: MessageReference;
  }

  interface MessageReference {
    tables: Array<{ key: string; title: string; values: Array<{ number: number; name: string }> }>;
    anyMessageErrors: ErrorLine[];
    messages: Array<{
      id: number;
      name: string;
      direction: "toViewer" | "toHost";
      summary: string;
      parameter: string;
      notes?: string;
      example?: string;
      accepts?: Array<{ table: string; probe: string; numbers: number[] }>;
      replies?: Array<{ id: number; when: string; example: string; reply: string | null }>;
      errors?: ErrorLine[];
      reference?: null;
    }>;
  }

  interface ErrorLine {
    when: string;
    example: string;
    before: string | null;
    level: "error" | "info";
    line: string;
  }

  interface Viewer {
    /** Resolves with the viewer when it runs; rejects when it cannot start. Calls made before wait and go in order. */
    readonly ready: Promise<Viewer>;
    readonly canvas: HTMLCanvasElement;
    /** Set when the viewer runs. */
    catalogue: Catalogue | null;
    timings: Timings;
    onMessage: ((id: number, param: string | null) => void) | null;
    onLog: ((level: LogLevel, text: string) => void) | null;
    onSent: ((id: number, param: string) => void) | null;
    onGesture: ((gesture: Gesture) => void) | null;
    onJournal: ((entry: JournalEntry) => void) | null;
    /** Hears every description of the view; the canvas also fires "zephrondescription" ({detail: {text}}). */
    onDescription: ((text: string) => void) | null;
    /** The status region that speaks the descriptions, or null. */
    readonly liveRegion: HTMLElement | null;
    /** The element that holds the canvas buttons' twins, or null. */
    readonly buttonTwins: HTMLElement | null;

    /** A whole message: its ID and parameter string (none: undefined, null or ""). */
    send(id: number | string, param?: string | number | null): void;
    /** One transport call to a scene object by name; text undefined or null: none. */
    sendHostCall(objectName: string, methodName: string, text?: string | null): void;
    /** The three transport calls of a message, one at a time. */
    startReceiveNativeCall(id: number | string): void;
    receiveNativeCallData(chunk: string): void;
    endReceiveNativeCall(): void;
    /** One frame of `seconds`, for pages that pace frames themselves (frameLoop false). */
    frame(seconds: number): void;
    /** The canvas's pixels as the next frame draws them. */
    capture(): Promise<Picture>;
    /** The status line (frame, frame rate, screen, fingers, last tap), or the viewer's state before it runs. */
    status(): string;
    frameStats(): FrameStats;
    /** The number of the frame running (inside onMessage and onLog: the frame of the line). */
    frameNumber(): number;

    /** The view state (ZEPHRON_VIEW_STATE), one line of text to keep and restore. */
    captureState(): Promise<string>;
    /** Brings a view state back; rejects when the viewer refuses it (nothing changed). */
    restoreState(state: string): Promise<true>;
    /** Every structure by name. */
    structures(): Promise<Structure[]>;
    /** Moves the camera to a structure in a style of NATIVE_ZOOM_TO_OBJECT, then selects it. */
    focus(name: string, style?: number, seconds?: number): Promise<string>;
    /** A PNG of the view, width x height pixels (16 to 4096; default the canvas's size). */
    picture(width?: number, height?: number): Promise<Blob>;
    /** The camera pose now. */
    camera(): Promise<CameraPose>;
    /** Moves the camera and turns the avatar over `seconds` (default 1); resolves when it lands. */
    setCamera(pose: CameraPose, seconds?: number): Promise<unknown>;

    /** One step of the view (NATIVE_STEP_VIEW); the viewer refuses an unknown action with an error line. */
    stepView(action: StepAction): void;
    /** Reduced motion on or off (NATIVE_SET_REDUCED_MOTION); the system's setting is not followed from then on. */
    setReducedMotion(on: boolean): void;
    /** The last description of the view ("" before the first). */
    description(): string;
    /** The buttons drawn on the canvas now ([] while the viewer does not run). */
    canvasButtons(): CanvasButton[];
    /** Presses a canvas button by name as a tap on it does; false (and an error line) when it cannot be pressed now. */
    pressCanvasButton(name: string): boolean;

    /**
     * Records the session from the next frame on as a script `zephron run` replays frame
     * for frame, at most limitBytes of it when given; called before the viewer runs, it
     * records from the first frame.
     */
    startRecording(limitBytes?: number): void;
    /** Stops the recording and hands over its text ("" when none was started). */
    stopRecording(): string;
    /** Whether a recording runs. */
    recording(): boolean;
    /** Stops the frames, unloads the scene and frees the WebGL context; later calls are dropped. */
    destroy(): void;
  }

  /** The viewer's version, as `zephron --version` names it. */
  const version: string;
  /** The actions of `Viewer.stepView`. */
  const stepActions: StepAction[];
  /** A viewer on a canvas (or the canvas a selector finds). */
  function createViewer(canvas: HTMLCanvasElement | string, options?: ViewerOptions): Viewer;
  /** How many instances of the module the page has made (one for all its viewers). */
  function moduleInstances(): number;
  /** How many viewers the module holds now. */
  function viewerCount(): number;
}

interface Window {
  Zephron: typeof Zephron;
}
