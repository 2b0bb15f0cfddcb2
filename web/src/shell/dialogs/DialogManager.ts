// A queue of open in-page dialogs. `show` opens one and answers when the user confirms or
// cancels it; the container that draws the queue registers as the render callback.

export type DialogEntry<Options, Answer> = Options & {
  id: number;
  onConfirm: (value?: Answer) => void;
  onCancel: () => void;
};

export class DialogManager<Options extends object, Answer> {
  dialogs: DialogEntry<Options, Answer>[] = [];
  currentId = 0;
  renderCallback: ((dialogs: DialogEntry<Options, Answer>[]) => void) | null = null;

  constructor(
    private readonly confirmedAnswer: (value: Answer | undefined) => Answer,
    private readonly cancelledAnswer: Answer,
  ) {}

  setRenderCallback(callback: ((dialogs: DialogEntry<Options, Answer>[]) => void) | null): void {
    this.renderCallback = callback;
  }

  show(options: Options): Promise<Answer> {
    return new Promise((resolve) => {
      this.currentId += 1;
      const id = this.currentId;
      this.dialogs = [
        ...this.dialogs,
        {
          ...options,
          id,
          onConfirm: (value?: Answer) => {
            this.remove(id);
            resolve(this.confirmedAnswer(value));
          },
          onCancel: () => {
            this.remove(id);
            resolve(this.cancelledAnswer);
          },
        },
      ];
      this.update();
    });
  }

  remove(id: number): void {
    this.dialogs = this.dialogs.filter((dialog) => dialog.id !== id);
    this.update();
  }

  update(): void {
    this.renderCallback?.(this.dialogs);
  }

  /** Empties the queue; the answers of the dialogs it held stay pending. */
  clear(): void {
    this.dialogs = [];
    this.update();
  }
}
