// The controller's timers, kept so that all of them stop together when `App` goes.
export class Timers {
  private readonly pending = new Set<ReturnType<typeof setTimeout>>();

  after(ms: number, run: () => void): () => void {
    const id = setTimeout(() => {
      this.pending.delete(id);
      run();
    }, ms);
    this.pending.add(id);
    return () => {
      clearTimeout(id);
      this.pending.delete(id);
    };
  }

  every(ms: number, run: () => void): () => void {
    const id = setInterval(run, ms);
    this.pending.add(id);
    return () => {
      clearInterval(id);
      this.pending.delete(id);
    };
  }

  stopAll(): void {
    for (const id of this.pending) {
      clearTimeout(id);
      clearInterval(id);
    }
    this.pending.clear();
  }
}
