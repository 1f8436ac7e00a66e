// What example.mjs keeps on the window for whoever looks (the browser test).
interface Window {
  example: { received: Array<[number, string | null]>; described: string[]; version: string };
}
