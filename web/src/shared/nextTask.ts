// Settles in a task of its own, after the tasks already waiting (the browser's own among them:
// input, drawing, a script the window was sent), so that a long piece of work gives way between
// its steps. A message, not a timer: the timers of a hidden window wait a second or more.

export function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}
