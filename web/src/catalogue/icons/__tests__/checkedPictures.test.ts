import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../../platform/__tests__/fakeBridge';
import { PICTURE_CHECK_CONCURRENCY, checkedPicture, forgetCheckedPicture } from '../checkedPictures';

// A core whose answers come when the test says so, each call's in turn.
function heldCore() {
  const held: { url: string; answer: (source: string) => void; refuse: (reason: string) => void }[] = [];
  const bridge = installFakeBridge({
    vet_picture: ({ url }) =>
      new Promise((answer, refuse) => held.push({ url: String(url), answer, refuse })),
  });
  return { bridge, held };
}

const settle = () => new Promise((done) => setTimeout(done, 0));

describe('checkedPicture', () => {
  it('asks the core once for an address however many pictures show it', async () => {
    const { bridge, held } = heldCore();
    const answers = [1, 2, 3].map(() => checkedPicture('http://127.0.0.1:9/same.png'));
    await settle();
    held[0].answer('app://localhost/pictures/aa');
    await expect(Promise.all(answers)).resolves.toEqual(Array(3).fill('app://localhost/pictures/aa'));
    await expect(checkedPicture('http://127.0.0.1:9/same.png')).resolves.toBe('app://localhost/pictures/aa');
    expect(bridge.calls).toEqual([{ cmd: 'vet_picture', args: { url: 'http://127.0.0.1:9/same.png' } }]);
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
});
