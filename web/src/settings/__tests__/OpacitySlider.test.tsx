import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { OpacitySlider } from '../components/OpacitySlider';

const root = () => document.documentElement.style.getPropertyValue('--app-bg-opacity');
const slider = () => screen.getByTestId('opacity-slider') as HTMLInputElement;
const percentText = () => document.querySelector('.slider-percent')!.textContent;
const move = (value: string) => fireEvent.change(slider(), { target: { value } });
const later = (ms: number) => act(() => vi.advanceTimersByTime(ms));

function renderSlider(value = 0.8) {
  const onChange = vi.fn();
  const view = render(
    <div data-app-container="true">
      <OpacitySlider value={value} min={0.1} max={1} step={0.05} onChange={onChange} theme="light" />
    </div>,
  );
  const rerender = (next: number) =>
    view.rerender(
      <div data-app-container="true">
        <OpacitySlider value={next} min={0.1} max={1} step={0.05} onChange={onChange} theme="light" />
      </div>,
    );
  return { onChange, rerender, unmount: view.unmount };
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame'] });
  document.documentElement.style.setProperty('--app-bg-opacity', '0.8');
});
afterEach(() => {
  vi.useRealTimers();
  document.documentElement.style.removeProperty('--app-bg-opacity');
});

describe('OpacitySlider', () => {
  it('previews every move in the next frame, on the root and on the layout box', () => {
    renderSlider();
    move('0.5');
    expect(root()).toBe('0.8');
    later(16);
    expect(root()).toBe('0.5');
    const box = document.querySelector<HTMLElement>('[data-app-container]')!;
    expect(box.style.getPropertyValue('--app-bg-opacity')).toBe('0.5');
    expect(percentText()).toBe('50%');
  });

  it('commits 100 ms after the last move, once, with the last value', () => {
    const { onChange } = renderSlider();
    move('0.7');
    later(60);
    move('0.6');
    later(60);
    move('0.45');
    later(99);
    expect(onChange).not.toHaveBeenCalled();
    later(1);
    expect(onChange.mock.calls).toEqual([[0.45]]);
  });

  it('commits at once on release and not again when the move timer would have run', () => {
    const { onChange } = renderSlider();
    move('0.3');
    fireEvent.mouseUp(slider());
    expect(onChange.mock.calls).toEqual([[0.3]]);
    later(200);
    expect(onChange).toHaveBeenCalledTimes(1);
    fireEvent.touchEnd(slider());
    expect(onChange.mock.calls).toEqual([[0.3], [0.3]]);
  });

  it('follows a new value, but not for 50 ms after a release', () => {
    const { rerender } = renderSlider();
    move('0.3');
    fireEvent.mouseUp(slider());
    rerender(0.9);
    expect(slider().value).toBe('0.3');
    later(50);
    rerender(0.65);
    expect(slider().value).toBe('0.65');
    later(16);
    expect(root()).toBe('0.65');
    expect(percentText()).toBe('65%');
  });

  it('drops a move that has not settled when it goes, showing the committed value again', () => {
    const { onChange, unmount } = renderSlider(0.8);
    move('0.2');
    later(16);
    expect(root()).toBe('0.2');
    unmount();
    later(200);
    expect(onChange).not.toHaveBeenCalled();
    expect(root()).toBe('0.8');
  });
});
