// Component tests render into one shared document: take each test's tree down after it.
import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';

afterEach(() => cleanup());
