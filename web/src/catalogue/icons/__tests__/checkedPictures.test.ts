import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../../platform/__tests__/fakeBridge';
import { NOT_NOW_RETRY_MS, NOT_NOW_TRIES, PICTURE_CHECK_CONCURRENCY, checkedPicture, forgetCheckedPicture } from '../checkedPictures';

// A core whose answers come when the test says so, each call's in turn.
function heldCore() {
  const held: { url: string; kind: string; answer: (source: string) => void; refuse: (reason: string) => void }[] = [];
  const bridge = installFakeBridge({
    vet_picture: ({ url, kind }) =>
      new Promise((answer, refuse) => held.push({ url: String(url), kind: String(kind), answer, refuse })),
  });
  return { bridge, held };
}

const settle = () => new Promise((done) => setTimeout(done, 0));

afterEach(() => {
  vi.useRealTimers();
});

describe('checkedPicture', () => {
  it('asks the core once for an address however many pictures show it', async () => {
    const { bridge, held } = heldCore();
    const answers = [1, 2, 3].map(() => checkedPicture('http://127.0.0.1:9/same.png'));
    await settle();
    held[0].answer('app://localhost/pictures/aa');
    await expect(Promise.all(answers)).resolves.toEqual(Array(3).fill('app://localhost/pictures/aa'));
    await expect(checkedPicture('http://127.0.0.1:9/same.png')).resolves.toBe('app://localhost/pictures/aa');
    expect(bridge.calls).toEqual([{ cmd: 'vet_picture', args: { url: 'http://127.0.0.1:9/same.png', kind: 'icon' } }]);
  });

  it('asks for an address as an icon and as a screenshot apart, and keeps each answer', async () => {
    const { held } = heldCore();
    const address = 'http://127.0.0.1:9/both.png';
    const icon = checkedPicture(address);
    const shot = checkedPicture(address, 'screenshot');
    await settle();
    expect(held.map((call) => call.kind)).toEqual(['icon', 'screenshot']);
    held[0].answer('app://localhost/pictures/small');
    held[1].refuse('图片不可用: too large to decode: 23000x23000');
    await expect(icon).resolves.toBe('app://localhost/pictures/small');
    await expect(shot).resolves.toBeUndefined();
    await expect(checkedPicture(address, 'screenshot')).resolves.toBeUndefined();
    expect(held).toHaveLength(2);
  });

  it('asks the core again for an address whose answer was forgotten, and keeps the new answer', async () => {
    const { bridge, held } = heldCore();
    const address = 'http://127.0.0.1:9/dropped.png';
    const first = checkedPicture(address);
    await settle();
    held[0].answer('app://localhost/pictures/old');
    await expect(first).resolves.toBe('app://localhost/pictures/old');
    forgetCheckedPicture(address);
    const again = [checkedPicture(address), checkedPicture(address)];
    await settle();
    held[1].answer('app://localhost/pictures/new');
    await expect(Promise.all(again)).resolves.toEqual(Array(2).fill('app://localhost/pictures/new'));
    await expect(checkedPicture(address)).resolves.toBe('app://localhost/pictures/new');
    expect(bridge.calls).toHaveLength(2);
  });

  it('counts a refusal, or an answer that is no address, as a picture that failed', async () => {
    const { held } = heldCore();
    const refused = checkedPicture('http://127.0.0.1:9/huge.png');
    const odd = checkedPicture('http://127.0.0.1:9/odd.png');
    await settle();
    held[0].refuse('图片不可用: too large to decode: 23000x23000');
    (held[1].answer as (value: unknown) => void)(null);
    await expect(refused).resolves.toBeUndefined();
    await expect(odd).resolves.toBeUndefined();
  });

  it('checks a few at a time, the waiting ones in the order they were asked for', async () => {
    const { held } = heldCore();
    const urls = Array.from({ length: PICTURE_CHECK_CONCURRENCY + 2 }, (_, n) => `http://127.0.0.1:9/${n}.png`);
    const answers = urls.map((url) => checkedPicture(url));
    await settle();
    expect(held.map((call) => call.url)).toEqual(urls.slice(0, PICTURE_CHECK_CONCURRENCY));
    held[3].answer('app://localhost/pictures/3');
    await settle();
    expect(held.map((call) => call.url)).toEqual(urls.slice(0, PICTURE_CHECK_CONCURRENCY + 1));
    held.forEach((call, n) => n !== 3 && call.refuse('no'));
    await settle();
    held[PICTURE_CHECK_CONCURRENCY + 1].answer('app://localhost/pictures/last');
    const settled = await Promise.all(answers);
    expect(settled[3]).toBe('app://localhost/pictures/3');
    expect(settled[settled.length - 1]).toBe('app://localhost/pictures/last');
  });

  it('asks again a little later for a picture the core could not draw for now, and keeps only its answer', async () => {
    vi.useFakeTimers();
    const { held } = heldCore();
    const address = 'http://127.0.0.1:9/behind-others.svg';
    const answer = checkedPicture(address);
    await vi.advanceTimersByTimeAsync(0);
    held[0].refuse('图片暂不可用: every picture decoder was busy for 30000 ms');
    await vi.advanceTimersByTimeAsync(NOT_NOW_RETRY_MS - 1);
    expect(held).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(held).toHaveLength(2);
    held[1].answer('app://localhost/pictures/drawn');
    await expect(answer).resolves.toBe('app://localhost/pictures/drawn');
    await expect(checkedPicture(address)).resolves.toBe('app://localhost/pictures/drawn');
    expect(held).toHaveLength(2);
  });

  it('gives up for now after a few such answers, keeping nothing: the next check asks again', async () => {
    vi.useFakeTimers();
    const { held } = heldCore();
    const address = 'http://127.0.0.1:9/never-a-turn.svg';
    const answer = checkedPicture(address);
    for (let tries = 0; tries < NOT_NOW_TRIES; tries += 1) {
      await vi.advanceTimersByTimeAsync(tries === 0 ? 0 : NOT_NOW_RETRY_MS);
      held[tries].refuse('图片暂不可用: the picture decoder could not start: No such file or directory');
    }
    await expect(answer).resolves.toBeUndefined();
    const again = checkedPicture(address);
    await vi.advanceTimersByTimeAsync(0);
    expect(held).toHaveLength(NOT_NOW_TRIES + 1);
    held[NOT_NOW_TRIES].answer('app://localhost/pictures/at-last');
    await expect(again).resolves.toBe('app://localhost/pictures/at-last');
  });
});
